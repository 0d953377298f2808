/*
 * Presents the dbdetails table as a cursor over desk records, in the Browse, Edit or Insert state.
 * On open it keeps an in-memory list holding every record's rowid and name in rowid order. Moving
 * the cursor only changes an index; the full record is read by rowid the first time a field other
 * than the name is wanted. Edits go into `current`, with the stored copy in `saved`. post writes
 * the whole record in one transaction and updates the list; cancel restores the saved copy.
 * Moving, locating or inserting first posts a modified pending record or drops an unmodified one.
 */
#include "desk/store/desktable.h"

#include "desk/store/deskschema.h"
#include "desk/store/integertext.h"
#include "desk/store/sqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <limits>
#include <optional>
#include <vector>

namespace tavrin {
namespace {

// The table's file inside the data folder given to open().
constexpr char kFileName[] = "dbdetails.db";

// One entry per stored record, kept in rowid order; the other columns live only in the database.
struct Row {
    qint64 rowid;
    QString name;   // `desktop`, so that moves need not read the record
    QString folded; // case-folded name, for locate()
};

Row makeRow(qint64 rowid, const QString &name)
{
    return {rowid, name, name.toCaseFolded()};
}

QString columnList()
{
    QStringList names;
    for (const DeskColumn &c : deskColumns())
        names << quotedColumn(c.name);
    return names.join(QLatin1Char(','));
}

// For example, placeholders(1, 3) gives "?1,?2,?3". Numbered placeholders let the update append
// the rowid as ?(kColumnCount + 1).
QString placeholders(int first, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QLatin1Char('?') + QString::number(first + i);
    return list.join(QLatin1Char(','));
}

// The text cut to `width` characters (code points, so that no surrogate pair is split).
QString cutToWidth(const QString &text, int width)
{
    // A text no longer than `width` UTF-16 units is also no longer than `width` code points, so it
    // needs no walk.
    if (text.size() <= width)
        return text;
    qsizetype units = 0;
    // Each step advances one code point. For example, 'a', a surrogate pair and 'b' with width 2
    // keep 3 units. A lone surrogate counts as one.
    for (int chars = 0; chars < width && units < text.size(); ++chars)
        units +=
            (text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate())
                ? 2
                : 1;
    return text.left(units);
}

} // namespace

struct DeskTable::Impl {
    // The database outlives its statements: members are destroyed in reverse order.
    sqlite::Database db;
    // The insert and update statements stay unprepared until first needed; all the others are
    // prepared in open(). close() clears all of them.
    sqlite::Statement selectRecord, selectNames, updateRecord, insertRecord, deleteRecord;
    sqlite::Statement begin, commit, rollback;
    QString path;
    // Kept so that an open() after setBusyTimeout applies it too.
    int busyTimeout = 5000; // milliseconds

    std::vector<Row> rows; // table order
    int pos = -1;          // index into rows; -1 for an empty table
    // The eof and bof flags are set by the moves, not derived from pos. After next() past the last
    // record, pos stays on that record while eof is true.
    bool eof = true;
    bool bof = true;
    State state = State::Browse;
    // Set only by setFieldAt during a pending edit or insert; endPending posts only when it is
    // set.
    bool modified = false;
    // The record under the cursor, or the pending buffer. Read from the database on first use after a
    // move (`loaded`), so that walking over the desks and locating one read names only.
    std::vector<QString> current = std::vector<QString>(kColumnCount);
    bool loaded = true;
    std::vector<QString> saved; // the record as stored, while an edit or insert is pending
    // A nesting count; notifyName stays silent while it is above zero.
    int disableCount = 0;
    // The last name emitted, so that the signal fires only when the name changes.
    QString shownName;

    void requireOpen() const
    {
        if (!db.isOpen())
            throw StoreError(Message(msg::mssdbnotopen));
    }

    int columnIndex(const QString &column) const
    {
        const int index = deskColumnIndex(column);
        if (index < 0)
            throw StoreError(Message(msg::mssdbnofield, {column}));
        return index;
    }

    // what: a message whose %1 is the table file and %2 the database's own reason.
    StoreError databaseError(const MessageKey &what, const sqlite::SqliteError &e) const
    {
        return StoreError(Message(what, {QDir::toNativeSeparators(path), e.text()}));
    }

    // Reads every rowid and name anew. On failure the list and cursor are emptied, so that `rows`
    // never holds a partial list.
    void readNames()
    {
        rows.clear();
        try {
            while (selectNames.step())
                rows.push_back(makeRow(selectNames.columnInt(0), selectNames.columnText(1)));
            selectNames.reset();
        } catch (const sqlite::SqliteError &e) {
            rows.clear();
            pos = -1;
            blank();
            throw databaseError(msg::mssdbread, e);
        }
    }

    void blank()
    {
        // All columns become null strings and count as loaded, so no database read follows.
        current.assign(kColumnCount, QString());
        loaded = true;
    }

    // Puts the cursor on `index` (-1: no record); the record is read when first needed.
    void moveTo(int index)
    {
        if (index < 0) {
            pos = -1;
            blank();
        } else if (index != pos) {
            pos = index;
            loaded = false;
        }
    }

    const std::vector<QString> &record()
    {
        if (!loaded)
            load();
        return current;
    }

    // Column 0 is the desk name. While the record is unloaded, the name comes from `rows`, so
    // walking the desks reads no records.
    QString name() const { return loaded || pos < 0 ? current[0] : rows[pos].name; }

    void load()
    {
        try {
            // A rowid that is no longer in the table gives mssdbgone rather than a blank record.
            selectRecord.bindInt(1, rows[pos].rowid);
            if (!selectRecord.step()) {
                selectRecord.reset();
                throw StoreError(Message(msg::mssdbgone, {QDir::toNativeSeparators(path)}));
            }
            for (int i = 0; i < kColumnCount; ++i) {
                // Integers become decimal text and NULL a null QString, so `current` always holds
                // text and the null-or-empty difference survives.
                switch (selectRecord.columnType(i)) {
                case sqlite::ColumnType::Null:
                    current[i] = QString();
                    break;
                case sqlite::ColumnType::Integer:
                    current[i] = QString::number(selectRecord.columnInt(i));
                    break;
                default:
                    current[i] = selectRecord.columnText(i);
                }
            }
            selectRecord.reset();
            loaded = true;
        } catch (const sqlite::SqliteError &e) {
            throw databaseError(msg::mssdbreadone, e);
        }
    }

    // The statements that write a whole record name every column; preparing them costs more than
    // opening the table, so it waits for the first record stored.
    sqlite::Statement &insertStatement()
    {
        if (!insertRecord.isPrepared())
            insertRecord = db.prepare(QStringLiteral("INSERT INTO dbdetails (") + columnList() +
                                      QStringLiteral(") VALUES (") + placeholders(1, kColumnCount) +
                                      QLatin1Char(')'));
        return insertRecord;
    }
    sqlite::Statement &updateStatement()
    {
        if (!updateRecord.isPrepared()) {
            QStringList sets;
            const auto &columns = deskColumns();
            for (int i = 0; i < kColumnCount; ++i)
                sets << quotedColumn(columns[i].name) + QStringLiteral("=?") + QString::number(i + 1);
            updateRecord = db.prepare(QStringLiteral("UPDATE dbdetails SET ") + sets.join(QLatin1Char(',')) +
                                      QStringLiteral(" WHERE rowid = ?") + QString::number(kColumnCount + 1));
        }
        return updateRecord;
    }

    void bindRecord(sqlite::Statement &stmt, const std::vector<QString> &values)
    {
        const auto &columns = deskColumns();
        for (int i = 0; i < kColumnCount; ++i) {
            const QString &v = values[i];
            if (columns[i].integer) {
                // In an integer column, empty text is stored as NULL and parsed text as an
                // integer.
                if (v.isEmpty())
                    stmt.bindNull(i + 1);
                else if (auto number = parseInteger(v))
                    stmt.bindInt(i + 1, *number);
                else // a value read from a foreign table that holds a non-number here: keep it as it is
                    stmt.bindText(i + 1, v);
            } else if (v.isNull()) {
                stmt.bindNull(i + 1);
            } else {
                stmt.bindText(i + 1, v);
            }
        }
    }

    // Runs `work` in one transaction with a durable commit.
    template <typename Work> void transaction(const MessageKey &what, Work work)
    {
        // A StoreError thrown by `work` rolls back and passes through unchanged. Only SqliteError,
        // including a failing begin or commit, is rewrapped under `what`.
        try {
            begin.run();
            try {
                work();
                commit.run();
            } catch (...) {
                // A failing rollback is ignored, so that the first error is the one reported.
                try {
                    rollback.run();
                } catch (const sqlite::SqliteError &) {
                }
                throw;
            }
        } catch (const sqlite::SqliteError &e) {
            throw databaseError(what, e);
        }
    }
};

DeskTable::DeskTable(QObject *parent) : QObject(parent), d(std::make_unique<Impl>()) {}

DeskTable::~DeskTable()
{
    // Closing without signals: the receivers may be gone already.
    d->state = State::Browse;
    d->db.close();
}

void DeskTable::open(const QString &dataFolder)
{
    // Any pending record is dropped unposted and listeners see the name clear.
    close();
    if (!QDir().mkpath(dataFolder))
        throw StoreError(Message(msg::mssdbfolder, {QDir::toNativeSeparators(dataFolder)}));
    d->path = QDir(dataFolder).filePath(QLatin1String(kFileName));
    const QString where = QDir::toNativeSeparators(d->path);
    try {
        d->db.open(d->path);
        d->db.setBusyTimeout(d->busyTimeout);

        // Check what is there before anything is written to the file.
        createOrCheckDeskSchema(d->db, where);

        // FULL synchronous makes each commit in transaction() durable.
        d->db.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        d->db.exec(QStringLiteral("PRAGMA synchronous=FULL"));

        d->selectRecord = d->db.prepare(QStringLiteral("SELECT ") + columnList() +
                                        QStringLiteral(" FROM dbdetails WHERE rowid = ?1"));
        d->deleteRecord = d->db.prepare(QStringLiteral("DELETE FROM dbdetails WHERE rowid = ?1"));
        d->begin = d->db.prepare(QStringLiteral("BEGIN IMMEDIATE"));
        d->commit = d->db.prepare(QStringLiteral("COMMIT"));
        d->rollback = d->db.prepare(QStringLiteral("ROLLBACK"));

        d->selectNames =
            d->db.prepare(QStringLiteral("SELECT rowid, \"desktop\" FROM dbdetails ORDER BY rowid"));
        d->readNames();
    } catch (const sqlite::SqliteError &e) {
        const StoreError error = d->databaseError(msg::mssdbopen, e);
        close();
        throw error;
    } catch (...) {
        close();
        throw;
    }

    // Clearing pos makes moveTo(0) treat the first record as a new position, so it is read fresh.
    d->pos = -1;
    d->moveTo(d->rows.empty() ? -1 : 0);
    d->eof = d->rows.empty();
    d->bof = true;
    notifyName();
}

void DeskTable::close()
{
    // Closing drops any pending record without posting it.
    d->state = State::Browse;
    d->modified = false;
    d->saved.clear();
    d->selectRecord = {};
    d->selectNames = {};
    d->updateRecord = {};
    d->insertRecord = {};
    d->deleteRecord = {};
    d->begin = {};
    d->commit = {};
    d->rollback = {};
    d->db.close();
    d->rows.clear();
    d->pos = -1;
    d->blank();
    d->eof = d->bof = true;
    notifyName();
}

bool DeskTable::isOpen() const
{
    return d->db.isOpen();
}

void DeskTable::setBusyTimeout(int milliseconds)
{
    d->busyTimeout = milliseconds;
    if (d->db.isOpen())
        d->db.setBusyTimeout(milliseconds);
}

QString DeskTable::databasePath() const
{
    return d->path;
}

void DeskTable::endPending()
{
    if (d->state == State::Browse)
        return;
    if (d->modified)
        post();
    else
        dropPending();
}

// Restores the saved copy; after insert() this is the record that was under the cursor before.
void DeskTable::dropPending()
{
    d->current = std::move(d->saved);
    d->loaded = true;
    d->saved.clear();
    d->state = State::Browse;
    d->modified = false;
}

void DeskTable::first()
{
    d->requireOpen();
    endPending();
    d->bof = true;
    d->eof = d->rows.empty();
    if (!d->rows.empty())
        d->moveTo(0);
    notifyName();
}

void DeskTable::next()
{
    d->requireOpen();
    endPending();
    // At the last record, pos stays where it is and only eof becomes true.
    d->bof = d->rows.empty();
    if (d->pos + 1 < int(d->rows.size())) {
        d->moveTo(d->pos + 1);
        d->eof = false;
    } else {
        d->eof = true;
    }
    notifyName();
}

void DeskTable::prior()
{
    d->requireOpen();
    endPending();
    d->eof = d->rows.empty();
    if (d->pos > 0) {
        d->moveTo(d->pos - 1);
        d->bof = false;
    } else {
        d->bof = true;
    }
    notifyName();
}

void DeskTable::last()
{
    d->requireOpen();
    endPending();
    d->eof = true;
    d->bof = d->rows.empty();
    if (!d->rows.empty())
        d->moveTo(int(d->rows.size()) - 1);
    notifyName();
}

void DeskTable::refresh()
{
    d->requireOpen();
    endPending();
    // Keeps the cursor on the same rowid when it is still present, otherwise on the same index
    // clamped to the new list. For example, index 4 of 5 with that record gone and 3 left gives
    // index 2.
    const qint64 rowid = d->pos >= 0 ? d->rows[d->pos].rowid : -1;
    const int before = d->pos;
    d->readNames();
    int index = std::min(before, int(d->rows.size()) - 1);
    for (int i = 0; i < int(d->rows.size()); ++i)
        if (d->rows[i].rowid == rowid)
            index = i;
    d->pos = -1;
    d->moveTo(index);
    // Both flags are true only for an empty table.
    d->eof = d->bof = d->rows.empty();
    notifyName();
}

bool DeskTable::eof() const
{
    return d->eof;
}

bool DeskTable::bof() const
{
    return d->bof;
}

bool DeskTable::locate(const QString &deskName)
{
    d->requireOpen();
    endPending();
    // Case-folded comparison: the first match in rowid order wins. With no match the cursor stays,
    // but endPending may have posted a renamed record, hence the notification.
    const QString folded = deskName.toCaseFolded();
    for (int i = 0; i < int(d->rows.size()); ++i) {
        if (d->rows[i].folded == folded) {
            d->moveTo(i);
            d->eof = d->bof = false;
            notifyName();
            return true;
        }
    }
    notifyName();
    return false;
}

void DeskTable::insert()
{
    d->requireOpen();
    endPending();
    // record() forces a read, so cancel() can restore the full record that was under the cursor.
    d->saved = d->record();
    d->blank();
    d->state = State::Insert;
    d->modified = false;
    notifyName();
}

void DeskTable::edit()
{
    d->requireOpen();
    if (d->state != State::Browse)
        return;
    if (d->rows.empty()) {
        insert();
        return;
    }
    d->saved = d->record();
    d->state = State::Edit;
    d->modified = false;
}

void DeskTable::post()
{
    d->requireOpen();
    if (d->state == State::Browse)
        return;
    const auto &columns = deskColumns();
    // Text values are cut to their column width before storing, and `current` keeps the cut
    // values. For example, a 45-character value in a 40-wide column stores 40 characters.
    std::vector<QString> values = d->current;
    for (int i = 0; i < kColumnCount; ++i)
        if (!columns[i].integer)
            values[i] = cutToWidth(values[i], columns[i].width);

    if (d->state == State::Insert) {
        qint64 rowid = 0;
        d->transaction(msg::mssdbinsert, [&] {
            sqlite::Statement &insert = d->insertStatement();
            d->bindRecord(insert, values);
            insert.run();
            rowid = d->db.lastInsertRowid();
        });
        d->rows.push_back(makeRow(rowid, values[0]));
        d->pos = int(d->rows.size()) - 1;
    } else if (values != d->saved) {
        const qint64 rowid = d->rows[d->pos].rowid;
        d->transaction(msg::mssdbpost, [&] {
            sqlite::Statement &update = d->updateStatement();
            d->bindRecord(update, values);
            update.bindInt(kColumnCount + 1, rowid);
            update.run();
            // Another program may have removed the record meanwhile: then nothing was stored.
            if (d->db.changes() == 0)
                throw StoreError(Message(msg::mssdbgonepost, {QDir::toNativeSeparators(d->path)}));
        });
        // Replacing the entry makes a new name visible to locate() and to moves.
        d->rows[d->pos] = makeRow(rowid, values[0]);
    }
    d->current = std::move(values);
    d->saved.clear();
    d->state = State::Browse;
    d->modified = false;
    d->eof = d->bof = false;
    notifyName();
}

void DeskTable::cancel()
{
    if (d->state == State::Browse)
        return;
    dropPending();
    notifyName();
}

void DeskTable::deleteRecord()
{
    d->requireOpen();
    // During an insert, nothing is stored yet, so only the pending record is discarded.
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    if (d->rows.empty())
        throw StoreError(Message(msg::mssdbnodesk));
    // A pending edit is discarded, not posted, before its record is deleted.
    if (d->state == State::Edit)
        dropPending();
    const qint64 rowid = d->rows[d->pos].rowid;
    d->transaction(msg::mssdbdelete, [&] {
        d->deleteRecord.bindInt(1, rowid);
        d->deleteRecord.run();
    });
    d->rows.erase(d->rows.begin() + d->pos);
    // The cursor goes to the record that followed, or to the new last one. For example, deleting
    // index 2 of 3 leaves index 1.
    const int following = std::min(d->pos, int(d->rows.size()) - 1);
    d->pos = -1;
    d->moveTo(following);
    d->eof = d->bof = d->rows.empty();
    notifyName();
}

DeskTable::State DeskTable::state() const
{
    return d->state;
}

bool DeskTable::modified() const
{
    return d->modified;
}

QString DeskTable::field(const QString &column) const
{
    const int index = d->columnIndex(column);
    // The name column goes through d->name(), so reading it loads no record.
    return index == 0 ? d->name() : d->record()[index];
}

int DeskTable::intField(const QString &column) const
{
    return intFieldAt(d->columnIndex(column));
}

int DeskTable::intFieldAt(int index) const
{
    const QString &text = d->record()[index];
    if (auto number = parseInteger(text))
        return *number;
    // Empty text and non-numeric text give different messages.
    if (text.isEmpty())
        throw StoreError(Message(msg::mssintempty, {deskColumns()[index].name}));
    throw StoreError(Message(msg::mssint, {text, deskColumns()[index].name}));
}

void DeskTable::setField(const QString &column, const QString &text)
{
    d->requireOpen();
    setFieldAt(d->columnIndex(column), text);
}

void DeskTable::setFieldAt(int index, const QString &text)
{
    d->requireOpen();
    if (d->state == State::Browse)
        throw StoreError(Message(msg::mssdbmode));
    // A parsed integer is stored as QString::number gives it. Empty text is kept and later stored
    // as NULL.
    if (deskColumns()[index].integer && !text.isEmpty()) {
        const auto number = parseInteger(text);
        if (!number)
            throw StoreError(Message(msg::mssint, {text, deskColumns()[index].name}));
        d->current[index] = QString::number(*number);
    } else {
        d->current[index] = text;
    }
    d->modified = true;
    // Only name changes reach listeners.
    if (index == 0)
        notifyName();
}

void DeskTable::setIntField(const QString &column, int value)
{
    setField(column, QString::number(value));
}

QString DeskTable::slotField(SlotFamily family, int slot) const
{
    return d->record()[slotColumnIndex(family, slot)];
}

int DeskTable::slotIntField(SlotFamily family, int slot) const
{
    return intFieldAt(slotColumnIndex(family, slot));
}

void DeskTable::setSlotField(SlotFamily family, int slot, const QString &text)
{
    setFieldAt(slotColumnIndex(family, slot), text);
}

void DeskTable::setSlotIntField(SlotFamily family, int slot, int value)
{
    setFieldAt(slotColumnIndex(family, slot), QString::number(value));
}

int DeskTable::recordCount() const
{
    return int(d->rows.size());
}

bool DeskTable::isEmpty() const
{
    return d->rows.empty();
}

void DeskTable::disableControls()
{
    ++d->disableCount;
}

void DeskTable::enableControls()
{
    // An unbalanced enable is ignored. Reaching zero emits any name change that was held back.
    if (d->disableCount == 0)
        return;
    if (--d->disableCount == 0)
        notifyName();
}

bool DeskTable::controlsDisabled() const
{
    return d->disableCount > 0;
}

QString DeskTable::currentDeskName() const
{
    return d->name();
}

void DeskTable::notifyName()
{
    if (d->disableCount > 0)
        return;
    QString name = d->name();
    if (name == d->shownName)
        return;
    d->shownName = std::move(name);
    Q_EMIT currentDeskNameChanged(d->shownName);
}

} // namespace tavrin
