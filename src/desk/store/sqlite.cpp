/*
 * Wraps the SQLite C API in two owning types: a Database holds one connection and a Statement
 * holds one prepared statement on it, which binds parameters, steps rows and reads columns. Every
 * failure becomes a SqliteError with SQLite's primary result code and its text; opening a
 * connection switches extended codes off. A Statement may be destroyed after its Database, because
 * the connection is closed with close_v2.
 */
#include "desk/store/sqlite.h"

#include <sqlite3.h>

namespace tavrin::sqlite {
namespace {

[[noreturn]] void fail(sqlite3 *db, int rc)
{
    // Without a connection, as when opening failed, only the code's generic text is available;
    // otherwise the connection's latest error message is used.
    const char *text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw SqliteError(rc, QString::fromUtf8(text));
}

} // namespace

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    // The persistent flag tells SQLite the statement is kept for many runs, and the byte length
    // spares it a scan for the terminator.
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc);
}

Statement::~Statement()
{
    // Finalizing null does nothing, so empty and moved-from objects are destroyed without effect.
    sqlite3_finalize(m_stmt);
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        fail(m_db, rc);
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
}

void Statement::bindInt(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
}

void Statement::bindText(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `utf8` ends when this
    // returns.
    check(sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void Statement::bindBlob(int index, const QByteArray &bytes)
{
    check(sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The text is read before the reset so that it describes the failed step. The reset keeps the
    // bindings, so the statement can run again.
    const SqliteError error(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
    sqlite3_reset(m_stmt);
    throw error;
}

void Statement::run()
{
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing sets every parameter back to NULL, so a value bound for one run cannot carry into
    // the next.
    sqlite3_clear_bindings(m_stmt);
}

ColumnType Statement::columnType(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return ColumnType::Null;
    case SQLITE_INTEGER:
        return ColumnType::Integer;
    default:
        return ColumnType::Other;
    }
}

qint64 Statement::columnInt(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString Statement::columnText(int column) const
{
    // The pointer is fetched before the byte count, the order SQLite requires. A NULL column gives
    // a null pointer and so a null QString, unlike an empty text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    return text ? QString::fromUtf8(text, bytes) : QString();
}

QByteArray Statement::columnBlob(int column) const
{
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return bytes ? QByteArray(bytes, size) : QByteArray();
}

bool isThreadSafe()
{
    return sqlite3_threadsafe() != 0;
}

void Database::open(const QString &path)
{
    openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void Database::openReadOnly(const QString &path)
{
    openWith(path, SQLITE_OPEN_READONLY);
}

void Database::openBytes(const QByteArray &bytes)
{
    openWith(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The hardening the header describes is set before any bytes are loaded: defensive mode, no
    // trusted schema, and no triggers or views.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // Read only: SQLite never writes to or frees the buffer.
    auto *data = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.constData()));
    // Size and buffer size are equal and the read-only flag is set, so the database can neither
    // grow nor change.
    const int rc = sqlite3_deserialize(m_db, "main", data, bytes.size(), bytes.size(), SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK)
        fail(m_db, rc);
    exec(QStringLiteral("PRAGMA cell_size_check=ON"));
}

void Database::backupTo(Database &destination)
{
    sqlite3_backup *backup = sqlite3_backup_init(destination.m_db, "main", m_db, "main");
    if (!backup)
        fail(destination.m_db, sqlite3_errcode(destination.m_db));
    // A step of -1 copies every page at once. Finish is always called to free the backup, and a
    // step error is reported before a finish error.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        throw SqliteError(stepped, QString::fromUtf8(sqlite3_errstr(stepped)));
    if (finished != SQLITE_OK)
        fail(destination.m_db, finished);
}

void Database::openWith(const QString &path, int flags)
{
    close();
    const QByteArray utf8 = path.toUtf8();
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(utf8.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Opening usually yields a handle even when it fails; the handle is closed so that nothing
        // is left open.
        const SqliteError error(rc, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        throw error;
    }
    m_db = db;
    sqlite3_extended_result_codes(m_db, 0);
}

void Database::close()
{
    if (m_db) {
        // close_v2 waits to close the connection until its last statement is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::exec(const QString &sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const SqliteError error(rc, QString::fromUtf8(message ? message : sqlite3_errstr(rc)));
        sqlite3_free(message);
        throw error;
    }
}

void Database::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
}

qint64 Database::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

} // namespace tavrin::sqlite
