/*
 * Creates or verifies the dbdetails table in an open SQLite database. createOrCheckDeskSchema
 * looks the name up in sqlite_master without regard to case. When nothing has that name, it
 * creates the table with the desk columns in deskColumns() order. Otherwise it requires a table
 * whose columns match the desk columns position by position, both in name and in declared
 * affinity, and that has a rowid. An existing table is only read, never altered.
 */
#include "desk/store/deskschema.h"

#include "desk/store/deskcolumns.h"
#include "desk/store/sqlite.h"
#include "desk/store/storeerror.h"

#include <QStringList>

#include <optional>

namespace tavrin {
namespace {

QString createTableSql()
{
    QStringList lines;
    // Columns are declared in deskColumns() order, because the rest of the store reads and binds
    // values by that position.
    for (const DeskColumn &c : deskColumns())
        lines << QStringLiteral("  ") + quotedColumn(c.name) +
                     (c.integer ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
    return QStringLiteral("CREATE TABLE dbdetails (\n") + lines.join(QStringLiteral(",\n")) +
           QStringLiteral("\n)");
}

// SQLite's rules for a declared type: INT anywhere gives integer affinity; CHAR, CLOB or TEXT
// without INT give text affinity.
bool hasTextAffinity(const QString &type)
{
    // For example, "VARCHAR(40)" has text affinity and "BIGINT" has integer affinity. A type like
    // "NUMERIC" has neither, so it is accepted for no column.
    const QString t = type.toUpper();
    return !t.contains(QLatin1String("INT")) &&
           (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
            t.contains(QLatin1String("TEXT")));
}

bool hasIntegerAffinity(const QString &type)
{
    return type.toUpper().contains(QLatin1String("INT"));
}

// What is wrong with the columns of an existing dbdetails; nothing when they are right.
std::optional<Message> columnProblem(sqlite::Database &db)
{
    const auto &columns = deskColumns();
    auto info = db.prepare(QStringLiteral("PRAGMA table_info(\"dbdetails\")"));
    int count = 0;
    std::optional<Message> problem;
    while (info.step()) {
        const QString name = info.columnText(1);
        const QString type = info.columnText(2);
        // Only the first mismatch is kept, and only positions the desk columns cover are compared;
        // every column row is still counted.
        if (!problem && count < kColumnCount) {
            const DeskColumn &want = columns[count];
            if (name.compare(want.name, Qt::CaseInsensitive) != 0)
                problem = Message(msg::msscolname, {QString::number(count + 1), name, want.name});
            else if (want.integer ? !hasIntegerAffinity(type) : !hasTextAffinity(type))
                problem = Message(msg::msscoltype,
                                  {name, type, want.integer ? QStringLiteral("INTEGER") : QStringLiteral("TEXT")});
        }
        ++count;
    }
    // For example, a table with one extra column and a wrong name at position 3 reports
    // msscolboth, carrying both the count and the name message.
    if (count != kColumnCount) {
        Message counted(msg::msscolcount, {QString::number(count), QString::number(kColumnCount)});
        problem = problem ? Message(msg::msscolboth, {counted, *problem}) : counted;
    }
    return problem;
}

} // namespace

QString quotedColumn(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void createOrCheckDeskSchema(sqlite::Database &db, const QString &where)
{
    auto find =
        db.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = 'dbdetails' COLLATE NOCASE"));
    // No object of that name exists, so the table is created from the desk columns.
    if (!find.step()) {
        find.reset();
        db.exec(createTableSql());
        return;
    }
    const QString type = find.columnText(0);
    find.reset();
    // A view or index named dbdetails is refused rather than replaced.
    if (type != QLatin1String("table"))
        throw StoreError(Message(msg::mssdbnottable, {where, type}));
    if (const std::optional<Message> problem = columnProblem(db))
        throw StoreError(Message(msg::mssdbcolumns, {where, *problem}));
    // A WITHOUT ROWID table fails to prepare this statement, and such a table cannot serve a store
    // that addresses records by rowid.
    try {
        db.prepare(QStringLiteral("SELECT rowid FROM dbdetails LIMIT 0"));
    } catch (const sqlite::SqliteError &) {
        throw StoreError(Message(msg::mssdbnorowid, {where}));
    }
}

} // namespace tavrin
