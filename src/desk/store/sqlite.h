#pragma once

// A thin RAII layer over the SQLite C API, private to the store layer (the desk table, snapshots and
// exports), which never calls the C API itself.

#include "common/error/error.h"

#include <QByteArray>
#include <QString>

#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace tavrin::sqlite {

// Thrown by the helpers below with SQLite's own text; the desk table turns it into a StoreError
// with its own wording.
class SqliteError : public Error {
public:
    SqliteError(int code, const QString &text) : Error(text), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// What a column of the current row holds.
enum class ColumnType { Null, Integer, Other };

class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)) {}
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Whether a statement has been prepared into this object.
    bool isPrepared() const { return m_stmt != nullptr; }

    void bindNull(int index);
    void bindInt(int index, qint64 value);
    void bindText(int index, const QString &text);
    void bindBlob(int index, const QByteArray &bytes);
    // Steps once: true while a row is available, false when done.
    bool step();
    // Steps to completion, for statements that return no rows; resets afterwards.
    void run();
    void reset();

    ColumnType columnType(int column) const;
    qint64 columnInt(int column) const;
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;

private:
    void check(int rc) const;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// Whether the SQLite library lets a connection opened on one thread be used on another.
bool isThreadSafe();

class Database {
public:
    Database() = default;
    ~Database() { close(); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void open(const QString &path);
    // Opens an existing file for reading only; nothing is created.
    void openReadOnly(const QString &path);
    // Opens a database held in `bytes` for reading only, hardened for files from elsewhere
    // (defensive mode, no trusted schema, cell checks). `bytes` must outlive the connection.
    void openBytes(const QByteArray &bytes);
    // Copies this whole database into `destination` (SQLite's online backup), replacing its content;
    // within a read transaction of this connection, the database as that transaction sees it.
    void backupTo(Database &destination);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    void exec(const QString &sql);
    Statement prepare(const QString &sql) { return Statement(m_db, sql); }
    // How long a statement waits for another connection's lock before it fails.
    void setBusyTimeout(int milliseconds);
    // The rowid of the last row this connection inserted.
    qint64 lastInsertRowid() const;
    // The number of rows the last INSERT, UPDATE or DELETE changed.
    int changes() const;

private:
    void openWith(const QString &path, int flags);
    sqlite3 *m_db = nullptr;
};

} // namespace tavrin::sqlite
