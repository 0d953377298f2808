/*
 * Helpers for tests that compare a folder before and after an update and that force failures:
 * snapshotTree reads every entry below a folder through readFile, writeFile creates missing
 * folders first, setImmutable toggles the Linux immutable attribute through ioctl, SmallFileSystem
 * keeps a size-limited tmpfs mounted for its lifetime, and fillUp writes into a folder until
 * little space is left.
 */
#include "foldertree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tavrin::test {

QMap<QString, QByteArray> snapshotTree(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    const QDir root(folder);
    // Hidden and System bring in dot files and special entries; NoDotAndDotDot keeps out the "."
    // and ".." entries.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // Keys are relative to the root, so snapshots of the same tree taken at different times
        // compare equal.
        tree.insert(root.relativeFilePath(path), info.isDir() ? QByteArray("<dir>") : readFile(path));
    }
    return tree;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // A failed mkpath shows up as a failed open below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool setImmutable(const QString &path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first, so only the immutable bit changes when they are set back.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

SmallFileSystem::SmallFileSystem(const QString &where, const char *size) : m_where(QFile::encodeName(where))
{
    QDir().mkpath(where);
    const QByteArray options = QByteArray("size=") + size;
    // Mounting needs root; on failure the errno text is kept for reason().
    if (::mount("tmpfs", m_where.constData(), "tmpfs", 0, options.constData()) == 0)
        m_mounted = true;
    else
        m_reason = QString::fromLocal8Bit(std::strerror(errno));
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH unmounts lazily, so it succeeds even while files inside are still open.
    if (m_mounted)
        ::umount2(m_where.constData(), MNT_DETACH);
}

bool fillUp(const QString &folder, qint64 spare)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // The file is opened unbuffered, so each 4096-byte chunk reaches the file system before
    // statvfs measures free space again.
    const QByteArray chunk(4096, 'f');
    struct statvfs info {};
    // Free space is f_bavail times f_frsize, the space available to unprivileged writers; writing
    // stops once it is at most spare, or on a short write when the disk is full. The result is
    // true even when statvfs fails.
    while (::statvfs(QFile::encodeName(folder).constData(), &info) == 0 &&
           qint64(info.f_bavail) * qint64(info.f_frsize) > spare) {
        if (filler.write(chunk) != chunk.size())
            break;
    }
    return true;
}

} // namespace tavrin::test
