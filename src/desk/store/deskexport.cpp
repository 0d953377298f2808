/*
 * Moves desks between the local desk database and export files, which are themselves SQLite
 * databases holding a header table, a pictures table and a dbdetails table with the 294-column
 * desk layout. writeDeskExport copies the chosen records and their readable pictures into a
 * temporary file and renames it into place. readDeskExportFile and readDeskExport check the bytes
 * step by step, from the file signature down to each column's width, and return the desks in row
 * order. importDesks takes such a result, renames clashing desks, rewrites home-folder paths,
 * stores pictures under content hashes and inserts all records in one transaction.
 */
#include "desk/store/deskexport.h"

#include "desk/store/deskcolumns.h"
#include "desk/store/deskschema.h"
#include "desk/store/integertext.h"
#include "desk/store/snapshots.h"
#include "desk/store/sqlite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

namespace tavrin {
namespace {

// The header's "format" value; readDeskExport treats a file with any other value as no export.
const QString kFormatName = QStringLiteral("Tavrin Desktop desks");
// The 16-byte signature every SQLite database file starts with, its final NUL included, hence the
// explicit length.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);
// Pictures larger than 256 MiB are left out of an export.
constexpr qint64 kLargestPicture = qint64(256) * 1024 * 1024;

// All 294 column names, quoted, in table order, so SELECT and INSERT agree on every position.
QString columnList()
{
    QStringList names;
    for (const DeskColumn &c : deskColumns())
        names << quotedColumn(c.name);
    return names.join(QLatin1Char(','));
}

// "?1,?2,...,?294", numbered so that bind index i + 1 meets column i.
QString placeholders()
{
    QStringList marks;
    for (int i = 1; i <= kColumnCount; ++i)
        marks << QLatin1Char('?') + QString::number(i);
    return marks.join(QLatin1Char(','));
}

QString insertSql()
{
    return QStringLiteral("INSERT INTO dbdetails (") + columnList() + QStringLiteral(") VALUES (") + placeholders() +
           QLatin1Char(')');
}

// As the desk table stores a record: positions as integers where they are numbers.
void bindRecord(sqlite::Statement &stmt, const std::vector<QString> &values)
{
    // An empty integer column binds NULL, a numeric one an integer ("120" becomes 120), a
    // non-numeric one stays text; a null QString binds NULL and an empty but non-null text binds
    // ''.
    const auto &columns = deskColumns();
    for (int i = 0; i < kColumnCount; ++i) {
        const QString &v = values[i];
        if (columns[i].integer && v.isEmpty())
            stmt.bindNull(i + 1);
        else if (columns[i].integer && parseInteger(v))
            stmt.bindInt(i + 1, *parseInteger(v));
        else if (v.isNull())
            stmt.bindNull(i + 1);
        else
            stmt.bindText(i + 1, v);
    }
}

std::vector<QString> readRecord(sqlite::Statement &stmt)
{
    // NULL stays a null QString, integers come back as decimal text and everything else as text,
    // so a record read here binds back as it was stored.
    std::vector<QString> values(kColumnCount);
    for (int i = 0; i < kColumnCount; ++i) {
        switch (stmt.columnType(i)) {
        case sqlite::ColumnType::Null:
            break;
        case sqlite::ColumnType::Integer:
            values[i] = QString::number(stmt.columnInt(i));
            break;
        default:
            values[i] = stmt.columnText(i);
        }
    }
    return values;
}

// True only for the 48 path columns; a linear search over the slots.
bool isPathColumn(int index)
{
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (slotColumnIndex(SlotFamily::Path, slot) == index)
            return true;
    return false;
}

// Computed during static initialisation; layout() builds its table on first call, so it is ready
// here.
const int kImageColumn = deskColumnIndex(QStringLiteral("image"));

// A text column whose value is longer than the column holds, as a refusal.
void checkWidths(const std::vector<QString> &values, const QString &where)
{
    // Integer columns are skipped; the first text column that is too long throws, naming the desk
    // (cut to 30), the file, the column and its width.
    const auto &columns = deskColumns();
    for (int i = 0; i < kColumnCount; ++i)
        if (!columns[i].integer && !fitsColumnWidth(values[i], columns[i].width))
            throw StoreError(Message(msg::mssimplong, {values[0].left(kDeskNameWidth), where, columns[i].name,
                                                      QString::number(columns[i].width)}));
}

QByteArray readPictureFile(const QString &path)
{
    // An empty path, a missing or non-regular file, an oversized file, an unreadable file or an
    // unknown picture format all give an empty result, which means no picture, not an error.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > kLargestPicture)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One byte beyond the size seen tells a file that grew meanwhile.
    QByteArray bytes = file.read(info.size() + 1);
    if (bytes.size() > kLargestPicture || pictureSuffix(bytes).isEmpty())
        return {};
    return bytes;
}

bool isDamage(const sqlite::SqliteError &e)
{
    // These result codes count as a damaged file; any other SQLite error counts as a file that is
    // no export.
    return e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB || e.code() == SQLITE_IOERR ||
           e.code() == SQLITE_RANGE || e.code() == SQLITE_FORMAT;
}

} // namespace

QString pictureSuffix(const QByteArray &b)
{
    // at() checks the length first, so inputs shorter than a signature give false instead of
    // reading past the end.
    auto at = [&](qsizetype offset, const char *text, qsizetype length) {
        return b.size() >= offset + length && b.mid(offset, length) == QByteArray(text, length);
    };
    if (at(0, "\x89PNG\r\n\x1a\n", 8))
        return QStringLiteral("png");
    if (at(0, "\xff\xd8\xff", 3))
        return QStringLiteral("jpg");
    if (at(0, "GIF87a", 6) || at(0, "GIF89a", 6))
        return QStringLiteral("gif");
    if (at(0, "BM", 2) && b.size() >= 26)
        return QStringLiteral("bmp");
    if (at(0, "\0\0\1\0", 4) && b.size() >= 22)
        return QStringLiteral("ico");
    if (at(0, "RIFF", 4) && at(8, "WEBP", 4))
        return QStringLiteral("webp");
    if (at(0, "RIFF", 4) && at(8, "ACON", 4))
        return QStringLiteral("ani");
    if (at(0, "II*\0", 4) || at(0, "MM\0*", 4))
        return QStringLiteral("tif");
    if (at(0, "\xd7\xcd\xc6\x9a", 4) || at(0, "\1\0\x09\0", 4) || at(0, "\2\0\x09\0", 4))
        return QStringLiteral("wmf");
    if (at(0, "\1\0\0\0", 4) && at(40, " EMF", 4))
        return QStringLiteral("emf");
    // An SVG is recognised by "<svg" within the first 4096 bytes, which must hold no NUL.
    const QByteArray head = b.left(4096);
    if (head.contains("<svg") && !head.contains('\0'))
        return QStringLiteral("svg");
    return {};
}

QString mapHomePath(const QString &path, const QString &fromHome, const QString &toHome)
{
    QString from = fromHome;
    // Trailing slashes are dropped, but a lone "/" is kept so that it can be refused below.
    while (from.size() > 1 && from.endsWith(QLatin1Char('/')))
        from.chop(1);
    if (from.isEmpty() || from == QLatin1String("/") || toHome.isEmpty())
        return path;
    QString to = toHome;
    while (to.size() > 1 && to.endsWith(QLatin1Char('/')))
        to.chop(1);
    if (path == from)
        return to;
    // Only whole leading components map: from "/u/old" to "/u/new", "/u/old/x" becomes "/u/new/x",
    // while "/u/older/x" stays.
    if (path.startsWith(from + QLatin1Char('/')))
        return to + path.mid(from.size());
    return path;
}

QString unclashedDeskName(const QString &name, const QStringList &existing)
{
    // Names compare case-insensitively; e.g. with "Work" and "work (2)" taken, "Work" gives "Work
    // (3)".
    auto taken = [&](const QString &candidate) { return existing.contains(candidate, Qt::CaseInsensitive); };
    if (!taken(name))
        return name;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        QString base = name;
        // The base loses characters from its end until the suffixed name fits 30 code points, two
        // at a time at a surrogate pair so no character is split: a 30-character name gives its
        // first 26 plus " (2)".
        while (!fitsColumnWidth(base + suffix, kDeskNameWidth) && !base.isEmpty())
            base.chop(base.size() >= 2 && base.at(base.size() - 1).isLowSurrogate() ? 2 : 1);
        if (!taken(base + suffix))
            return base + suffix;
    }
}

int writeDeskExport(const QString &file, const QString &databasePath, const QStringList &deskNames,
                    const DeskExportHeader &header)
{
    const QString where = QDir::toNativeSeparators(file);
    const QFileInfo target(file);
    // The temporary file sits beside the target and starts with a dot; QTemporaryFile removes it
    // on destruction unless auto-removal is switched off, so a failure leaves no file behind.
    QTemporaryFile temporary(target.absolutePath() + QLatin1String("/.") + target.fileName() +
                             QStringLiteral("-XXXXXX.tmp"));
    if (!temporary.open())
        throw StoreError(Message(msg::mssexpwrite, {where, temporary.errorString()}));
    // Closed at once; the file only reserves the name, and SQLite opens it by name below.
    temporary.close();
    int count = 0;
    try {
        sqlite::Database source;
        source.openReadOnly(databasePath);
        source.setBusyTimeout(5000);
        sqlite::Database out;
        out.open(temporary.fileName());
        // No journal and no syncing while writing: the file is new and replaces the target only
        // after it has been synced below.
        out.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        out.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        out.exec(QStringLiteral("BEGIN"));
        out.exec(QStringLiteral("CREATE TABLE header (key TEXT PRIMARY KEY, value TEXT)"));
        out.exec(QStringLiteral("CREATE TABLE pictures (path TEXT PRIMARY KEY, data BLOB)"));
        createOrCheckDeskSchema(out, where);
        {
            // home lets importDesks rewrite paths below the exporting home folder; time is written
            // in UTC in ISO form.
            auto put = out.prepare(QStringLiteral("INSERT INTO header VALUES (?1, ?2)"));
            const QList<std::pair<QString, QString>> rows = {
                {QStringLiteral("format"), kFormatName},
                {QStringLiteral("formatversion"), QString::number(header.formatVersion)},
                {QStringLiteral("programversion"), header.programVersion},
                {QStringLiteral("time"), header.time.toUTC().toString(Qt::ISODate)},
                {QStringLiteral("home"), header.home},
                {QStringLiteral("screenwidth"), QString::number(header.screen.width())},
                {QStringLiteral("screenheight"), QString::number(header.screen.height())},
            };
            for (const auto &[key, value] : rows) {
                put.bindText(1, key);
                put.bindText(2, value);
                put.run();
            }
        }
        auto select = source.prepare(QStringLiteral("SELECT ") + columnList() +
                                     QStringLiteral(" FROM dbdetails ORDER BY rowid"));
        auto insert = out.prepare(insertSql());
        auto picture = out.prepare(QStringLiteral("INSERT OR IGNORE INTO pictures VALUES (?1, ?2)"));
        while (select.step()) {
            const std::vector<QString> values = readRecord(select);
            // An empty deskNames exports every desk; otherwise names must match exactly, letter
            // case included.
            if (!deskNames.isEmpty() && !deskNames.contains(values[0]))
                continue;
            bindRecord(insert, values);
            insert.run();
            ++count;
            // Pictures are keyed by their stored path, and INSERT OR IGNORE stores a picture
            // shared by several desks once.
            const QByteArray bytes = readPictureFile(values[kImageColumn]);
            if (!bytes.isEmpty()) {
                picture.bindText(1, values[kImageColumn]);
                picture.bindBlob(2, bytes);
                picture.run();
            }
        }
        // All statements are released before COMMIT and close, so no statement is still open when
        // the database closes.
        select.reset();
        select = {};
        insert = {};
        picture = {};
        out.exec(QStringLiteral("COMMIT"));
        out.close();
    } catch (const sqlite::SqliteError &e) {
        throw StoreError(Message(msg::mssexpwrite, {where, e.text()}));
    }
    // QFile::rename does not overwrite an existing file, so the old export is removed first.
    QFile::remove(file);
    if (!syncFile(temporary.fileName()) || !temporary.rename(file))
        throw StoreError(Message(msg::mssexpwrite, {where, temporary.errorString()}));
    // Switched off only after the rename succeeded, so the destructor keeps the finished export;
    // syncFolderOf then makes the rename itself durable.
    temporary.setAutoRemove(false);
    syncFolderOf(file);
    return count;
}

DeskExport readDeskExport(const QByteArray &bytes, const QString &where)
{
    auto notExport = [&] { return StoreError(Message(msg::mssimpnotexport, {where})); };
    auto damaged = [&](const Message &reason) { return StoreError(Message(msg::mssimpcorrupt, {where, reason})); };
    // A missing signature means no export at all; a signature with fewer than 512 bytes behind it
    // counts as damage.
    if (!bytes.startsWith(kSqliteMagic))
        throw notExport();
    if (bytes.size() < 512)
        throw damaged(QStringLiteral("SQLite header"));

    DeskExport result;
    sqlite::Database db;
    try {
        db.openBytes(bytes);
        {
            // quick_check(1) reports at most one problem; anything but "ok" counts as damage.
            auto check = db.prepare(QStringLiteral("PRAGMA quick_check(1)"));
            if (!check.step() || check.columnText(0) != QLatin1String("ok"))
                throw damaged(check.isPrepared() ? check.columnText(0) : QString());
        }
        {
            auto tables = db.prepare(QStringLiteral(
                "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('header', 'pictures')"));
            // Both export tables must exist, otherwise the database is some other SQLite file.
            if (!tables.step() || tables.columnInt(0) != 2)
                throw notExport();
        }
        QHash<QString, QString> header;
        {
            auto read = db.prepare(QStringLiteral("SELECT key, value FROM header"));
            while (read.step())
                header.insert(read.columnText(0), read.columnText(1));
        }
        if (header.value(QStringLiteral("format")) != kFormatName)
            throw notExport();
        bool ok = false;
        const int version = header.value(QStringLiteral("formatversion")).toInt(&ok);
        // A missing or non-numeric version, or one below 1, counts as damage; a version newer than
        // this program reads is reported with both numbers.
        if (!ok || version < 1)
            throw damaged(QStringLiteral("formatversion"));
        if (version > kDeskExportFormatVersion)
            throw StoreError(Message(msg::mssimpversion, {where, QString::number(version),
                                                          QString::number(kDeskExportFormatVersion)}));
        result.header.formatVersion = version;
        result.header.programVersion = header.value(QStringLiteral("programversion"));
        // Missing header values leave an invalid time, an empty home and a 0 x 0 screen, not an
        // error.
        result.header.time = QDateTime::fromString(header.value(QStringLiteral("time")), Qt::ISODate);
        result.header.home = header.value(QStringLiteral("home"));
        result.header.screen = QSize(header.value(QStringLiteral("screenwidth")).toInt(),
                                     header.value(QStringLiteral("screenheight")).toInt());

        {
            auto table = db.prepare(
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'dbdetails'"));
            // dbdetails must already exist, so the schema step below only checks it and a missing
            // table counts as damage.
            if (!table.step() || table.columnInt(0) != 1)
                throw damaged(QStringLiteral("dbdetails"));
        }
        // A schema mismatch is reported as damage carrying the schema step's message.
        try {
            createOrCheckDeskSchema(db, where);
        } catch (const StoreError &e) {
            throw damaged(e.message());
        }
        auto select =
            db.prepare(QStringLiteral("SELECT ") + columnList() + QStringLiteral(" FROM dbdetails ORDER BY rowid"));
        auto picture = db.prepare(QStringLiteral("SELECT data FROM pictures WHERE path = ?1"));
        while (select.step()) {
            ExportedDesk desk;
            desk.values = readRecord(select);
            // A blank desk name counts as damage, since such a desk would have no caption.
            if (isBlankDeskName(desk.values[0]))
                throw damaged(QStringLiteral("desktop"));
            checkWidths(desk.values, where);
            const QString image = desk.values[kImageColumn];
            if (!image.isEmpty()) {
                picture.bindText(1, image);
                // A desk whose picture row is missing keeps an empty picture; one whose stored
                // bytes have no known format stops the whole read.
                if (picture.step()) {
                    desk.picture = picture.columnBlob(0);
                    if (pictureSuffix(desk.picture).isEmpty())
                        throw StoreError(Message(msg::mssimppicture, {desk.values[0], where}));
                }
                // Reset so the statement can be bound again for the next desk.
                picture.reset();
            }
            result.desks.push_back(std::move(desk));
        }
    } catch (const sqlite::SqliteError &e) {
        if (isDamage(e))
            throw damaged(e.text());
        throw notExport();
    }
    return result;
}

DeskExport readDeskExportFile(const QString &file)
{
    const QString where = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (!info.isFile())
        throw StoreError(Message(msg::mssimpread, {where, QStringLiteral("not a regular file")}));
    if (info.size() > kDeskExportLargestBytes)
        throw StoreError(Message(msg::mssimpsize, {where, QString::number(kDeskExportLargestBytes / (1024 * 1024))}));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw StoreError(Message(msg::mssimpread, {where, in.errorString()}));
    const QByteArray bytes = in.read(info.size() + 1);
    // Reading one byte past the seen size catches a file that grew meanwhile; it is refused like
    // an oversized one, with the limit in MiB.
    if (bytes.size() > kDeskExportLargestBytes || bytes.size() > info.size())
        throw StoreError(Message(msg::mssimpsize, {where, QString::number(kDeskExportLargestBytes / (1024 * 1024))}));
    return readDeskExport(bytes, where);
}

ImportResult importDesks(const QString &dataFolder, const DeskExport &source, const std::vector<int> &chosen,
                         const QString &home, const QString &where)
{
    // An empty choice imports every desk; out-of-range indexes are skipped, and an index chosen
    // twice imports the desk twice, the second as "name (2)".
    std::vector<int> indexes = chosen;
    if (indexes.empty())
        for (int i = 0; i < int(source.desks.size()); ++i)
            indexes.push_back(i);

    const QString dbPath = QDir(dataFolder).filePath(QStringLiteral("dbdetails.db"));
    // The picture folder sits in the data folder and is made absolute, so the image paths stored
    // below are absolute.
    const QString pictureFolder = QDir(QFileInfo(dataFolder).absoluteFilePath()).filePath(QStringLiteral("pictures"));
    sqlite::Database db;
    ImportResult result;
    try {
        db.open(dbPath);
        db.setBusyTimeout(5000);
        createOrCheckDeskSchema(db, QDir::toNativeSeparators(dbPath));
        db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // Existing names are read first and each planned name is added as it is chosen, so
        // imported desks clash with neither the existing ones nor each other.
        QStringList names;
        {
            auto read = db.prepare(QStringLiteral("SELECT \"desktop\" FROM dbdetails"));
            while (read.step())
                names << read.columnText(0);
        }

        // Everything is worked out and checked before anything is written.
        struct Planned {
            std::vector<QString> values;
            QString picturePath;
            const QByteArray *picture = nullptr;
        };
        std::vector<Planned> planned;
        for (int index : indexes) {
            if (index < 0 || index >= int(source.desks.size()))
                continue;
            const ExportedDesk &desk = source.desks[index];
            Planned p;
            p.values = desk.values;
            // Resized to the full layout so that every column index below exists.
            p.values.resize(kColumnCount);
            p.values[0] = unclashedDeskName(desk.name(), names);
            names << p.values[0];
            for (int i = 0; i < kColumnCount; ++i)
                if (isPathColumn(i))
                    p.values[i] = mapHomePath(p.values[i], source.header.home, home);
            if (!desk.picture.isEmpty()) {
                const QString suffix = pictureSuffix(desk.picture);
                if (suffix.isEmpty())
                    throw StoreError(Message(msg::mssimppicture, {desk.name(), where}));
                // The file name is the first 32 hex digits of the SHA-256 of the picture bytes, so
                // equal pictures share one file and the image column points to it.
                const QString hash = QString::fromLatin1(
                    QCryptographicHash::hash(desk.picture, QCryptographicHash::Sha256).toHex().left(32));
                p.picturePath = pictureFolder + QLatin1Char('/') + hash + QLatin1Char('.') + suffix;
                p.picture = &desk.picture;
                p.values[kImageColumn] = p.picturePath;
            } else {
                p.values[kImageColumn] = mapHomePath(p.values[kImageColumn], source.header.home, home);
            }
            // Checked after mapping, because a longer home folder or the picture path can push a
            // column past its width; a refusal here comes before anything is written.
            checkWidths(p.values, where);
            planned.push_back(std::move(p));
        }

        for (const Planned &p : planned) {
            // A file with that hash name is kept as it is; pictures are written before the
            // transaction, so those written before a failure stay.
            if (!p.picture || QFileInfo::exists(p.picturePath))
                continue;
            if (!QDir().mkpath(pictureFolder))
                throw StoreError(Message(msg::mssimppicwrite, {QDir::toNativeSeparators(p.picturePath),
                                                               QStringLiteral("mkdir")}));
            const QString failure = writeDurably(p.picturePath, *p.picture);
            if (!failure.isEmpty())
                throw StoreError(Message(msg::mssimppicwrite, {QDir::toNativeSeparators(p.picturePath), failure}));
        }

        // IMMEDIATE takes the write lock at once; every record goes into one transaction, which is
        // rolled back on any failure.
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            auto insert = db.prepare(insertSql());
            for (const Planned &p : planned) {
                bindRecord(insert, p.values);
                insert.run();
                result.names << p.values[0];
            }
            // Released before COMMIT, so no statement is still running when the transaction ends.
            insert = {};
            db.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                // A failing rollback is ignored, so the original error is the one rethrown.
                db.exec(QStringLiteral("ROLLBACK"));
            } catch (const sqlite::SqliteError &) {
            }
            throw;
        }
    } catch (const sqlite::SqliteError &e) {
        // Only SQLite errors become mssdbinsert; StoreErrors from planning or picture writing pass
        // through unchanged.
        throw StoreError(Message(msg::mssdbinsert, {QDir::toNativeSeparators(dbPath), e.text()}));
    }
    return result;
}

} // namespace tavrin
