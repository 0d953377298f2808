#include "desk/store/deskschema.h"

#include "desk/store/deskcolumns.h"
#include "desk/store/sqlite.h"
#include "desk/store/storeerror.h"

#include <QStringList>

namespace tavrin {
namespace {

QString createTableSql()
{
    QStringList lines;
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
    const QString t = type.toUpper();
    return !t.contains(QLatin1String("INT")) &&
           (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
            t.contains(QLatin1String("TEXT")));
}

bool hasIntegerAffinity(const QString &type)
{
    return type.toUpper().contains(QLatin1String("INT"));
}

// What is wrong with the columns of an existing dbdetails, or an empty text.
QString columnProblem(sqlite::Database &db)
{
    const auto &columns = deskColumns();
    auto info = db.prepare(QStringLiteral("PRAGMA table_info(\"dbdetails\")"));
    int count = 0;
    QString problem;
    while (info.step()) {
        const QString name = info.columnText(1);
        const QString type = info.columnText(2);
        if (problem.isEmpty() && count < kColumnCount) {
            const DeskColumn &want = columns[count];
            if (name.compare(want.name, Qt::CaseInsensitive) != 0)
                problem = QStringLiteral("column %1 is \"%2\" where \"%3\" is expected")
                              .arg(count + 1)
                              .arg(name, want.name);
            else if (want.integer ? !hasIntegerAffinity(type) : !hasTextAffinity(type))
                problem = QStringLiteral("column \"%1\" has the type \"%2\" where %3 is expected")
                              .arg(name, type, want.integer ? QStringLiteral("INTEGER") : QStringLiteral("TEXT"));
        }
        ++count;
    }
    if (count != kColumnCount) {
        const QString counted = count == 1
                                    ? QStringLiteral("it has 1 column where %1 are expected").arg(kColumnCount)
                                    : QStringLiteral("it has %1 columns where %2 are expected")
                                          .arg(count)
                                          .arg(kColumnCount);
        problem = problem.isEmpty() ? counted : counted + QStringLiteral(", and ") + problem;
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
    if (!find.step()) {
        find.reset();
        db.exec(createTableSql());
        return;
    }
    const QString type = find.columnText(0);
    find.reset();
    if (type != QLatin1String("table"))
        throw StoreError(
            QStringLiteral("The table dbdetails in %1 cannot be opened: dbdetails is a %2, not a table.")
                .arg(where, type));
    const QString problem = columnProblem(db);
    if (!problem.isEmpty())
        throw StoreError(QStringLiteral("The table dbdetails in %1 has the wrong columns: %2. Nothing was changed.")
                             .arg(where, problem));
    try {
        db.prepare(QStringLiteral("SELECT rowid FROM dbdetails LIMIT 0"));
    } catch (const sqlite::SqliteError &) {
        throw StoreError(
            QStringLiteral("The table dbdetails in %1 cannot be opened: it has no row ids.").arg(where));
    }
}

} // namespace tavrin
