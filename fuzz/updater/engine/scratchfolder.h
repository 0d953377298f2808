#pragma once

// Where the engine's fuzz targets make their scratch folders. The engine makes every step durable
// (an fsync per journal line, folder syncs at the end); on a disk that alone holds a target to tens
// of runs per second. A scratch folder needs no durability, so it lies on the memory file system
// when the system has one, unless TMPDIR names another place.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

inline QString fuzzScratchTemplate()
{
    static const QString parent = [] {
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        if (qEnvironmentVariableIsEmpty("TMPDIR") && memory.isDir() && memory.isWritable())
            return memory.absoluteFilePath();
        return QDir::tempPath();
    }();
    return parent + QStringLiteral("/tavrin-fuzz-XXXXXX");
}
