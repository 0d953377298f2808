#pragma once

#include <QString>

namespace tavrin {

namespace sqlite {
class Database;
}

// Makes sure the open database holds the table dbdetails with the desk columns in their order:
// creates it when there is none, and otherwise checks its names, types and row ids before
// anything is written. `where` names the file in the messages. Throws StoreError naming what is
// wrong (the file is left as it is) and sqlite::SqliteError when the database cannot be read.
void createOrCheckDeskSchema(sqlite::Database &db, const QString &where);

// The column name in double quotes, as SQL wants a name that might be a keyword.
QString quotedColumn(const QString &name);

} // namespace tavrin
