/*
 * Writes, lists, prunes and restores copies of the desk table, each kept as its own SQLite file in
 * a snapshots subfolder of the data folder. SnapshotStore::begin() opens a read transaction on the
 * live database, unless a snapshot was made or begun too recently, and hands back a
 * PendingSnapshot. Its write() backs that frozen view up into a hidden temporary file and adds a
 * key/value `snapshot` table holding the time, desk count and label. It then syncs the file,
 * renames it to a name built from the UTC time and prunes by the keeping rule. take() does both
 * steps and clears the remembered pending time through finished(); list() reads each file's
 * metadata and restore() replaces the live rows with a snapshot's.
 */
#include "desk/store/snapshots.h"

#include "desk/store/deskcolumns.h"
#include "desk/store/deskschema.h"
#include "desk/store/sqlite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <map>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace tavrin {
namespace {

const QString kDatabaseName = QStringLiteral("dbdetails.db");
const QString kSnapshotFolder = QStringLiteral("snapshots");
const QString kPictureFolder = QStringLiteral("pictures");
// A snapshot name is this prefix, the 18-character UTC time text from fileTimeText(), an optional
// "-n" for a clash, and the suffix.
const QString kSnapshotPrefix = QStringLiteral("snapshot-");
const QString kSnapshotSuffix = QStringLiteral(".db");
// Temporary files start with a dot and one of these words, so that a leftover is known as ours.
const QStringList kTemporaryPrefixes = {QStringLiteral(".snapshot-"), QStringLiteral(".picture-")};

// The quoted desk column names, comma-separated in deskColumns() order; restore uses the same list
// on both sides of its copy, so values line up by position.
QString columnList()
{
    QStringList names;
    for (const DeskColumn &c : deskColumns())
        names << quotedColumn(c.name);
    return names.join(QLatin1Char(','));
}

QString fileTimeText(const QDateTime &time)
{
    // UTC keeps the names comparable whatever the local zone; "yyyyMMdd-HHmmsszzz" is 8+1+6+3 = 18
    // characters, the length namedSnapshots reads back.
    return time.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
}

// The snapshots' paths with their times, read from their names alone (no file is opened), newest
// first: for coalescing and the keeping rule, which run before every change.
std::vector<std::pair<QString, QDateTime>> namedSnapshots(const QString &folder)
{
    std::vector<std::pair<QString, QDateTime>> found;
    const QStringList names = QDir(folder).entryList({kSnapshotPrefix + QLatin1Char('*') + kSnapshotSuffix},
                                                     QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // Only the 18 time characters are parsed, so a clash suffix after them is ignored; a name
        // whose time does not parse is skipped.
        QDateTime time = QDateTime::fromString(name.mid(kSnapshotPrefix.size(), 18), QStringLiteral("yyyyMMdd-HHmmsszzz"));
        if (!time.isValid())
            continue;
        // The parsed fields are relabelled as UTC rather than converted, because fileTimeText()
        // wrote them in UTC.
        time = QDateTime(time.date(), time.time(), Qt::UTC);
        found.emplace_back(QDir(folder).filePath(name), time);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        // Equal times are ordered by path, so the order does not depend on the directory listing.
        return a.second != b.second ? a.second > b.second : a.first > b.first;
    });
    return found;
}

// Reads the key/value rows of a snapshot's `snapshot` table; unknown keys are ignored, and a
// missing or unparsable time throws StoreError, which list() treats as not a snapshot.
SnapshotInfo readInfo(const QString &path)
{
    sqlite::Database db;
    db.openReadOnly(path);
    SnapshotInfo info;
    info.path = path;
    auto query = db.prepare(QStringLiteral("SELECT key, value FROM snapshot"));
    while (query.step()) {
        const QString key = query.columnText(0);
        const QString value = query.columnText(1);
        if (key == QLatin1String("time"))
            info.time = QDateTime::fromString(value, Qt::ISODateWithMs);
        else if (key == QLatin1String("desks"))
            info.deskCount = value.toInt();
        else if (key == QLatin1String("label"))
            info.labelKey = value;
        else if (key == QLatin1String("values"))
            for (const QJsonValue &v : QJsonDocument::fromJson(value.toUtf8()).array())
                info.labelValues << v.toString();
    }
    if (!info.time.isValid())
        throw StoreError(Message(msg::msssnapread, {QDir::toNativeSeparators(path), QStringLiteral("time")}));
    return info;
}

} // namespace

// Looks the stored key up among kAllMessageKeys and gives it the stored values as arguments; an
// unknown key becomes a message of the key text alone, without the values.
Message SnapshotInfo::label() const
{
    std::vector<Message> values;
    for (const QString &v : labelValues)
        values.emplace_back(v);
    for (const MessageKey &key : kAllMessageKeys)
        if (labelKey == QLatin1String(key.key))
            return Message(key, std::move(values));
    return Message(labelKey);
}

// Marks for each input time, in input order, whether the keeping rule keeps it: the kKeepNewest
// newest always, plus the newest of each local calendar day whose age from today (age 0) is below
// kKeepDays. A later day than today has a negative age and is kept only by rank. Example: with two
// snapshots from yesterday, the later one claims the day in daysKept and the earlier one is kept
// only if it ranks among the newest.
std::vector<bool> snapshotsToKeep(const std::vector<QDateTime> &times, const QDateTime &now)
{
    std::vector<int> order(times.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = i;
    // The sort is stable, so of two equal times the one listed first counts as the newer.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return times[a] > times[b]; });
    std::vector<bool> keep(times.size(), false);
    const QDate today = now.toLocalTime().date();
    std::set<QDate> daysKept;
    for (int rank = 0; rank < int(order.size()); ++rank) {
        const int i = order[rank];
        if (rank < kKeepNewest)
            keep[i] = true;
        const QDate day = times[i].toLocalTime().date();
        const qint64 age = day.daysTo(today);
        if (age >= 0 && age < kKeepDays && daysKept.insert(day).second)
            keep[i] = true; // the newest of its day, since times come newest first
    }
    return keep;
}

bool isStoreTemporaryFile(const QString &name)
{
    // Only the file name is checked, against the dot-prefixed words, so a user's file in these
    // folders is never taken for a leftover.
    return std::any_of(kTemporaryPrefixes.begin(), kTemporaryPrefixes.end(),
                       [&](const QString &prefix) { return name.startsWith(prefix); });
}

// Syncs the folder holding `path`, so that a create or rename in it survives a crash; if the
// folder cannot be opened it returns without syncing.
void syncFolderOf(const QString &path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

// Returns false when the file cannot be opened or fsync fails.
bool syncFile(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool synced = ::fsync(file) == 0;
    ::close(file);
    return synced;
}

// Writes `bytes` to a hidden temporary file beside `path`, syncs it, renames it over `path` and
// syncs the folder, so a reader sees either the old file or the whole new one. Returns empty text
// on success and otherwise the error text; before the rename succeeds, QTemporaryFile still
// removes its file on destruction.
QString writeDurably(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.picture-XXXXXX.tmp"));
    if (!file.open())
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return file.errorString();
    if (!file.rename(path))
        return file.errorString();
    // Keeps the renamed file from being removed when the temporary object is destroyed.
    file.setAutoRemove(false);
    syncFolderOf(path);
    return {};
}

// An empty clock makes now() use the system time.
SnapshotStore::SnapshotStore(QString dataFolder, Clock clock)
    : m_dataFolder(std::move(dataFolder)), m_clock(std::move(clock))
{
}

QString SnapshotStore::folder() const
{
    return QDir(m_dataFolder).filePath(kSnapshotFolder);
}

QString SnapshotStore::databasePath() const
{
    return QDir(m_dataFolder).filePath(kDatabaseName);
}

QDateTime SnapshotStore::now() const
{
    // Both the injected clock and the system time are normalised to UTC, the zone that names and
    // the coalescing rule compare in.
    return (m_clock ? m_clock() : QDateTime::currentDateTimeUtc()).toUTC();
}

// Everything write() needs, fixed at begin(): the target folder, the snapshot time, the label, a
// path pruning must spare, and the open source connection.
struct PendingSnapshot::Data {
    QString folder;
    QDateTime time;
    QString labelKey;
    QStringList labelValues;
    QString keep;
    // Holds a read transaction begun when the snapshot was: the table as it was then.
    sqlite::Database source;
    // write() may run only once, since it commits and closes the source transaction.
    bool written = false;
};

PendingSnapshot::PendingSnapshot(std::unique_ptr<Data> data) : d(std::move(data)) {}

PendingSnapshot::~PendingSnapshot() = default;

QDateTime PendingSnapshot::time() const
{
    return d->time;
}

// A pending snapshot may be written on another thread only when the linked SQLite build reports
// itself thread-safe.
bool snapshotsCanBeWrittenElsewhere()
{
    return sqlite::isThreadSafe();
}

namespace {

// Removes the snapshots of `folder` that the keeping rule no longer keeps at `now`, except `keep`.
void pruneSnapshots(const QString &folder, const QDateTime &now, const QString &keep)
{
    const auto snapshots = namedSnapshots(folder);
    std::vector<QDateTime> times;
    for (const auto &s : snapshots)
        times.push_back(s.second);
    const std::vector<bool> keeping = snapshotsToKeep(times, now);
    for (std::size_t i = 0; i < snapshots.size(); ++i)
        if (!keeping[i] && (keep.isEmpty() || QFileInfo(snapshots[i].first) != QFileInfo(keep)))
            QFile::remove(snapshots[i].first);
}

} // namespace

// Copies the table as it was at begin() into a new snapshot file and returns its final path; any
// failure removes the temporary file and throws StoreError naming the folder.
QString PendingSnapshot::write(Times *times)
{
    Q_ASSERT(!d->written);
    d->written = true;
    QElapsedTimer clock;
    clock.start();
    // Adds the time since the previous lap to the given phase of `times` (when passed) and
    // restarts, so copy, sync, rename, folderSync and prune are measured separately.
    auto lap = [&](qint64 Times::*phase) {
        if (times)
            times->*phase += clock.nsecsElapsed();
        clock.restart();
    };
    const QString folder = d->folder;
    const QDateTime time = d->time;
    const QString where = QDir::toNativeSeparators(folder);
    auto failed = [&](const QString &reason) { return StoreError(Message(msg::msssnapwrite, {where, reason})); };
    if (!QDir().mkpath(folder))
        throw failed(QStringLiteral("mkdir"));

    QString finalPath = QDir(folder).filePath(kSnapshotPrefix + fileTimeText(time) + kSnapshotSuffix);
    // A taken name gets "-2", "-3" and so on, so two snapshots of the same millisecond never
    // overwrite each other.
    for (int n = 2; QFileInfo::exists(finalPath); ++n)
        finalPath = QDir(folder).filePath(kSnapshotPrefix + fileTimeText(time) + QLatin1Char('-') +
                                          QString::number(n) + kSnapshotSuffix);

    // An exclusive new name, closed at once: SQLite writes the file itself.
    QString temporaryPath;
    {
        QTemporaryFile reserve(QDir(folder).filePath(QStringLiteral(".snapshot-XXXXXX.tmp")));
        if (!reserve.open())
            throw failed(reserve.errorString());
        // The empty file stays on disk, so its name remains reserved until SQLite opens it.
        reserve.setAutoRemove(false);
        temporaryPath = reserve.fileName();
    }
    // Also removes a rollback journal SQLite may have left beside the file.
    auto removeTemporary = [&] {
        QFile::remove(temporaryPath);
        QFile::remove(temporaryPath + QStringLiteral("-journal"));
    };
    try {
        sqlite::Database &source = d->source;
        int desks = 0;
        {
            // Inside the read transaction: the count of the table that is copied.
            auto count = source.prepare(QStringLiteral("SELECT count(*) FROM dbdetails"));
            // With no row, the count stays 0.
            if (count.step())
                desks = int(count.columnInt(0));
        }
        sqlite::Database copy;
        copy.open(temporaryPath);
        // The file becomes durable by the sync and rename below; a journal would only add writes.
        copy.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        copy.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        // The backup reads through the transaction that is open, so it copies the table as it was
        // when the snapshot was begun.
        source.backupTo(copy);
        // The read transaction ends only after the backup, which reads through it.
        source.exec(QStringLiteral("COMMIT"));
        source.close();
        // The copy carries the source's WAL mark; a snapshot is a plain file read on its own.
        copy.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // Once DELETE has cleared the WAL mark, journaling is switched off again for the metadata
        // writes.
        copy.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        // This table is what readInfo() reads back and what tells list() the file is a snapshot.
        copy.exec(QStringLiteral("CREATE TABLE snapshot (key TEXT PRIMARY KEY, value TEXT)"));
        auto insert = copy.prepare(QStringLiteral("INSERT INTO snapshot VALUES (?1, ?2)"));
        const QList<std::pair<QString, QString>> rows = {
            {QStringLiteral("time"), time.toString(Qt::ISODateWithMs)},
            {QStringLiteral("desks"), QString::number(desks)},
            {QStringLiteral("label"), d->labelKey},
            {QStringLiteral("values"), QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(d->labelValues))
                                                             .toJson(QJsonDocument::Compact))},
        };
        for (const auto &[key, value] : rows) {
            insert.bindText(1, key);
            insert.bindText(2, value);
            insert.run();
        }
        // The statement is released before the connection is closed, because SQLite does not close
        // a connection with unfinalized statements.
        insert = {};
        copy.close();
        lap(&Times::copy);
    } catch (const sqlite::SqliteError &e) {
        d->source.close();
        removeTemporary();
        throw failed(e.text());
    } catch (...) {
        d->source.close();
        removeTemporary();
        throw;
    }
    // Syncing before the rename means the final name never points at data that has not reached the
    // disk.
    const bool synced = syncFile(temporaryPath);
    lap(&Times::sync);
    if (!synced || !QFile::rename(temporaryPath, finalPath)) {
        removeTemporary();
        throw failed(QStringLiteral("rename"));
    }
    lap(&Times::rename);
    syncFolderOf(finalPath);
    lap(&Times::folderSync);
    // Pruning takes this snapshot's time as the present and spares `d->keep`.
    pruneSnapshots(folder, time, d->keep);
    lap(&Times::prune);
    return finalPath;
}

// Starts a snapshot unless `force` is false and the newest snapshot, on disk or begun and not
// finished, is less than kCoalesceSeconds older than now; it then returns null. A newest time
// later than now (negative age) does not block. Failing to open or start reading the database
// throws StoreError.
std::unique_ptr<PendingSnapshot> SnapshotStore::begin(const QString &labelKey, const QStringList &labelValues,
                                                      bool force, const QString &keep)
{
    const QDateTime time = now();
    if (!force) {
        QDateTime newest = m_pendingTime;
        const auto there = namedSnapshots(folder());
        // The newer of the on-disk newest and the pending time is the one compared.
        if (!there.empty() && (!newest.isValid() || there.front().second > newest))
            newest = there.front().second;
        if (newest.isValid()) {
            const qint64 age = newest.secsTo(time);
            if (age >= 0 && age < kCoalesceSeconds)
                return nullptr;
        }
    }
    auto data = std::make_unique<PendingSnapshot::Data>();
    data->folder = folder();
    data->time = time;
    data->labelKey = labelKey;
    data->labelValues = labelValues;
    data->keep = keep;
    try {
        data->source.openReadOnly(databasePath());
        // Waits up to 5 s for another connection's lock before failing.
        data->source.setBusyTimeout(5000);
        data->source.exec(QStringLiteral("BEGIN"));
        // The first read starts the transaction: from here on this connection sees the table as
        // it is now (the table is in write-ahead-log mode, so later writers do not wait for it).
        data->source.exec(QStringLiteral("PRAGMA schema_version"));
    } catch (const sqlite::SqliteError &e) {
        throw StoreError(Message(msg::msssnapwrite, {QDir::toNativeSeparators(folder()), e.text()}));
    }
    // Remembered so that a following begin() coalesces with this one even before its file exists;
    // finished() clears it.
    m_pendingTime = time;
    return std::unique_ptr<PendingSnapshot>(new PendingSnapshot(std::move(data)));
}

void SnapshotStore::finished(const QDateTime &time)
{
    // Cleared only when the time is this store's pending one, so finishing an older snapshot keeps
    // a newer pending time.
    if (m_pendingTime == time.toUTC())
        m_pendingTime = {};
}

// Begins and writes in one step and returns false when coalesced; the pending time is cleared
// whether write() succeeds or throws.
bool SnapshotStore::take(const QString &labelKey, const QStringList &labelValues, bool force)
{
    std::unique_ptr<PendingSnapshot> pending = begin(labelKey, labelValues, force);
    if (!pending)
        return false;
    const QDateTime time = pending->time();
    try {
        pending->write();
    } catch (...) {
        finished(time);
        throw;
    }
    finished(time);
    return true;
}

// Unlike namedSnapshots(), this opens every matching file to read its metadata; unreadable files
// are left out, and the rest are ordered newest first by stored time, then by path.
std::vector<SnapshotInfo> SnapshotStore::list() const
{
    std::vector<SnapshotInfo> snapshots;
    const QStringList names = QDir(folder()).entryList(
        {kSnapshotPrefix + QLatin1Char('*') + kSnapshotSuffix}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        try {
            snapshots.push_back(readInfo(QDir(folder()).filePath(name)));
        } catch (const std::exception &) {
            // Not a snapshot of ours, or a damaged one: not offered.
        }
    }
    std::stable_sort(snapshots.begin(), snapshots.end(), [](const SnapshotInfo &a, const SnapshotInfo &b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    return snapshots;
}

void SnapshotStore::prune() const
{
    // Applies the keeping rule at the current time, sparing no file.
    pruneSnapshots(folder(), now(), {});
}

void SnapshotStore::removeLeftovers() const
{
    // Hidden is needed because temporary names start with a dot.
    for (const QString &sub : {kSnapshotFolder, kPictureFolder}) {
        const QDir dir(QDir(m_dataFolder).filePath(sub));
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (isStoreTemporaryFile(name))
                QFile::remove(dir.filePath(name));
    }
}

// Replaces every row of the live table with the snapshot's rows, keeping their rowids and so the
// table order. This runs in one immediate transaction committed with a full sync. A failure inside
// it rolls back and leaves the live table as it was, and errors are rethrown as StoreError naming
// the snapshot.
void SnapshotStore::restore(const SnapshotInfo &snapshot)
{
    const QString where = QDir::toNativeSeparators(snapshot.path);
    try {
        {
            // Its table must have the desk columns before the present one is touched.
            sqlite::Database check;
            check.openReadOnly(snapshot.path);
            createOrCheckDeskSchema(check, where);
        }
        sqlite::Database db;
        db.open(databasePath());
        db.setBusyTimeout(5000);
        // A full sync makes the restoring commit durable.
        db.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        auto attach = db.prepare(QStringLiteral("ATTACH DATABASE ?1 AS snapshot"));
        // The path is bound as a parameter, so quotes in it need no escaping.
        attach.bindText(1, snapshot.path);
        attach.run();
        attach = {};
        const QString columns = columnList();
        // IMMEDIATE takes the write lock before the delete, so a database locked for longer than
        // the busy timeout fails here, before any row is removed.
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            db.exec(QStringLiteral("DELETE FROM main.dbdetails"));
            db.exec(QStringLiteral("INSERT INTO main.dbdetails (rowid,") + columns + QStringLiteral(") SELECT rowid,") +
                    columns + QStringLiteral(" FROM snapshot.dbdetails ORDER BY rowid"));
            db.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                // A failed rollback is ignored, so the original error is the one that reaches the
                // caller.
                db.exec(QStringLiteral("ROLLBACK"));
            } catch (const sqlite::SqliteError &) {
            }
            throw;
        }
        db.exec(QStringLiteral("DETACH DATABASE snapshot"));
    } catch (const sqlite::SqliteError &e) {
        throw StoreError(Message(msg::msssnapread, {where, e.text()}));
    } catch (const StoreError &e) {
        throw StoreError(Message(msg::msssnapread, {where, e.message()}));
    }
}

} // namespace tavrin
