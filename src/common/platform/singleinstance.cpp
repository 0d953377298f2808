/*
 * Takes an exclusive, non-blocking flock on a per-program lock file and keeps its descriptor open
 * for the guard's whole life, so the destructor's close is what releases the lock. The constructor
 * settles the state once; the hand-over path is only computed here, beside the lock file.
 */
#include "common/platform/singleinstance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrin {

namespace {

// Lowercases the name and turns every character that is not a letter or digit into '-': "Tavrin
// Desktop" gives "tavrin-desktop" and "a/b" gives "a-b", so no separator reaches the path.
QString fileBaseName(const QString &name)
{
    QString base;
    for (const QChar c : name.toLower())
        base += (c.isLetterOrNumber() ? c : QLatin1Char('-'));
    return base;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString SingleInstanceGuard::defaultLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath();
}

QString SingleInstanceGuard::lockFileName(const QString &name)
{
    return fileBaseName(name) + QStringLiteral(".lock");
}

SingleInstanceGuard::SingleInstanceGuard(const QString &name, const QString &folder)
    : m_path(QDir(folder).filePath(lockFileName(name))),
      m_handOverPath(QDir(folder).filePath(fileBaseName(name) + QStringLiteral(".socket")))
{
    const QByteArray native = QFile::encodeName(m_path);
    // O_NOFOLLOW makes open fail when the lock path is a symbolic link, which leaves the guard
    // Unusable with the system's reason.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_problem = systemError(errno); // "Is a directory", "Permission denied", ...
        return;
    }
    int locked;
    // A signal arriving during flock is retried; LOCK_NB makes a lock held by another process fail
    // at once with EWOULDBLOCK instead of waiting.
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            m_state = State::HeldElsewhere;
        } else {
            m_problem = systemError(error); // a file system without locks, say
        }
        return;
    }
    m_fd = fd;
    m_state = State::Acquired;
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock; the file itself may stay
}

} // namespace tavrin
