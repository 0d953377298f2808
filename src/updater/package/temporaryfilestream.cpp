/*
 * Creates temporary files under unique names of the form three-letter stem, four hex digits,
 * ".tmp", claiming each name with an exclusive create relative to an open folder descriptor.
 * CreateUniqueTemporaryFile opens the folder, creates the file and hands back only its path.
 * TTemporaryFileStream instead adopts the new descriptor as a QFile. The stream deletes the file
 * when destroyed: through its own duplicate of the folder descriptor when built from one,
 * otherwise by path.
 */
#include "updater/package/temporaryfilestream.h"

#include "common/lang/messagekeys.h"
#include "updater/package/ioerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

QString defaultPrefix()
{
    // Without a QCoreApplication the program's path is not available, so the stem falls back to
    // "tmp".
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QStringLiteral("tmp");
}

} // namespace

UniqueTemporaryFile CreateUniqueTemporaryFileAt(int folderFd, const QString &folder, const QString &prefix,
                                                const TemporaryNameHook &beforeCreate)
{
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    // With prefix "updater" and number 0x1A2 the name becomes "upd01A2.tmp"; a prefix shorter than
    // three letters is used whole.
    const QString stem = prefix.left(3);
    // Try every four-digit number once, starting at a random one so that parallel callers
    // rarely collide; the exclusive create settles any collision.
    const quint32 first = QRandomGenerator::global()->bounded(0x10000u);
    for (quint32 i = 0; i < 0x10000u; ++i) {
        // The mask wraps the count, so starting at 0xFFF0 the seventeenth try is 0x0000. All 65536
        // numbers are visited once.
        const quint32 number = (first + i) & 0xFFFFu;
        const QString name = stem + QStringLiteral("%1").arg(number, 4, 16, QLatin1Char('0')).toUpper() +
                             QStringLiteral(".tmp");
        const QByteArray encoded = QFile::encodeName(name);
        const QString path = dir.absoluteFilePath(name);
        // Names that already exist are skipped before the hook runs, so the hook is normally
        // called only with a name that is free at that moment. If another caller takes it first,
        // the exclusive create below still fails with EEXIST and the loop moves on.
        if (beforeCreate) {
            struct stat info {};
            if (::fstatat(folderFd, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            beforeCreate(path);
        }
        // Created exclusively (never through a link) and kept open: the file is never looked
        // up by its name again, so nobody can slip another file under that name.
        const int fd =
            ::openat(folderFd, encoded.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return {path, fd};
        // Any error other than an existing name would repeat for every other name, so the search
        // stops at once.
        if (errno != EEXIST) {
            // Not a name collision: the folder is missing, full or not writable.
            throw IoError(Message(msg::msstempcreate, {QDir::toNativeSeparators(dir.absolutePath()),
                                                       QString::fromLocal8Bit(std::strerror(errno))}));
        }
    }
    // Reached only after every one of the 65536 names returned EEXIST.
    throw TemporaryNamesExhausted(Message(msg::msstempnames, {QDir::toNativeSeparators(dir.absolutePath())}));
}

namespace {

UniqueTemporaryFile createInFolder(const QString &folder, const QString &prefix,
                                   const TemporaryNameHook &beforeCreate)
{
    const QString path = folder.isEmpty() ? QDir::currentPath() : folder;
    // The folder is opened once so that every attempt, and the hook's existence check, resolve
    // names against the same folder.
    const int folderFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        throw IoError(Message(msg::msstempcreate, {QDir::toNativeSeparators(path),
                                                   QString::fromLocal8Bit(std::strerror(errno))}));
    // The folder descriptor is closed on both the return path and the throw path; the new file
    // keeps its own descriptor.
    try {
        UniqueTemporaryFile file = CreateUniqueTemporaryFileAt(folderFd, path, prefix, beforeCreate);
        ::close(folderFd);
        return file;
    } catch (...) {
        ::close(folderFd);
        throw;
    }
}

} // namespace

QString CreateUniqueTemporaryFile(const QString &folder, const QString &prefix,
                                  const TemporaryNameHook &beforeCreate)
{
    // The file stays on disk, empty, after its descriptor is closed here; removing it is left to
    // the caller.
    const UniqueTemporaryFile file = createInFolder(folder, prefix, beforeCreate);
    ::close(file.fd);
    return file.path;
}

TTemporaryFileStream::TTemporaryFileStream(const QString &folder, const QString &prefix,
                                           const TemporaryNameHook &beforeCreate)
{
    // This constructor leaves m_folderFd at -1, so the destructor and openOn's cleanup remove the
    // file by its path.
    openOn(createInFolder(folder, prefix.isEmpty() ? defaultPrefix() : prefix, beforeCreate));
}

TTemporaryFileStream::TTemporaryFileStream(int folderFd, const QString &folder, const QString &prefix,
                                           const TemporaryNameHook &beforeCreate)
{
    // A duplicate is kept so that the stream does not depend on the caller keeping folderFd open.
    m_folderFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (m_folderFd < 0)
        throw IoError(Message(msg::msstempcreate, {QDir::toNativeSeparators(folder),
                                                   QString::fromLocal8Bit(std::strerror(errno))}));
    try {
        // If openOn throws, it has already closed and removed the file, so only the duplicate
        // folder descriptor is left to close here.
        openOn(CreateUniqueTemporaryFileAt(m_folderFd, folder, prefix.isEmpty() ? defaultPrefix() : prefix,
                                           beforeCreate));
    } catch (...) {
        ::close(m_folderFd);
        throw;
    }
}

void TTemporaryFileStream::openOn(const UniqueTemporaryFile &file)
{
    m_path = file.path;
    // setFileName makes fileName() report the real path, since the file is opened from a
    // descriptor and never by name.
    setFileName(m_path);
    // Unbuffered, so that a failed write (a full disk) fails at once with the system's reason.
    if (!open(file.fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        const QString message = errorString();
        ::close(file.fd);
        if (m_folderFd >= 0)
            ::unlinkat(m_folderFd, QFile::encodeName(QFileInfo(m_path).fileName()).constData(), 0);
        else
            QFile::remove(m_path);
        throw IoError(message);
    }
}

TTemporaryFileStream::~TTemporaryFileStream()
{
    // The destructor runs only for a fully constructed stream; a constructor that throws has
    // already cleaned up.
    close();
    if (m_folderFd >= 0) {
        ::unlinkat(m_folderFd, QFile::encodeName(QFileInfo(m_path).fileName()).constData(), 0);
        ::close(m_folderFd);
    } else {
        QFile::remove(m_path);
    }
}

} // namespace tavrin
