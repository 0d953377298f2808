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

} // namespace tavrin::test
