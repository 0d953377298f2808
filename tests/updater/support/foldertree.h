#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace tavrin::test {

// Every folder and file below a folder, relative paths mapped to the file bytes (folders map
// to "<dir>"), for comparing a folder before and after, byte by byte.
QMap<QString, QByteArray> snapshotTree(const QString &folder);

// Writes a file, creating its folders; false on failure.
bool writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);

// Sets or clears the immutable attribute (no rename, delete or write, also for root). False
// when the file system does not support it.
bool setImmutable(const QString &path, bool immutable);

// A small tmpfs mounted at `where` for as long as the object lives, where the test may mount
// one (it needs root); mounted() says whether it is there, reason() why not.
class SmallFileSystem {
public:
    SmallFileSystem(const QString &where, const char *size);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }

private:
    QByteArray m_where;
    bool m_mounted = false;
    QString m_reason;
};

// Fills the file system of `folder` with a file "filler" until at most `spare` bytes are free.
bool fillUp(const QString &folder, qint64 spare);

} // namespace tavrin::test
