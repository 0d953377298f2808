#pragma once

// A thin RAII layer over the SQLite C API, private to the desk table.

#include <QString>

#include <sqlite3.h>

#include <utility>

namespace tavrin::sqlite {

// Thrown by the helpers below; the desk table turns it into a StoreError with its own wording.
struct Error {
    int code;
    QString message;
};

class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)) {}
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bindNull(int index);
    void bindInt(int index, qint64 value);
    void bindText(int index, const QString &text);
    // Steps once: true while a row is available, false when done.
    bool step();
    // Steps to completion, for statements that return no rows; resets afterwards.
    void run();
    void reset();

    int columnType(int column) const { return sqlite3_column_type(m_stmt, column); }
    qint64 columnInt(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QString columnText(int column) const;

private:
    void check(int rc) const;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

class Database {
public:
    Database() = default;
    ~Database() { close(); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    void exec(const QString &sql);
    Statement prepare(const QString &sql) { return Statement(m_db, sql); }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace tavrin::sqlite
