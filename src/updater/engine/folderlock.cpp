#include "updater/engine/folderlock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

// Opens the lock file and locks it. The file may have been removed by the run that held it just
// before; a lock on a file that no longer bears the name locks nothing, so that case counts as
// not locked yet.
int lockFileIn(int folderFd)
{
    int fd = ::openat(folderFd, kUpdateLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat held {};
    // A lock file is a regular file of its own (one link) owned by this user. Anything else under
    // the name (planted: a hard link to a file elsewhere, another user's file) is never locked or
    // changed: its name is removed, which leaves the file under its other names as it is, and a
    // lock file of our own takes the name.
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || held.st_nlink != 1 || held.st_uid != ::geteuid()) {
        ::close(fd);
        if (::unlinkat(folderFd, kUpdateLockName, 0) != 0)
            return -1;
        fd = ::openat(folderFd, kUpdateLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
    }
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::fstatat(folderFd, kUpdateLockName, &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
        if (held.st_uid == ::geteuid() && (held.st_mode & 07777) != 0600)
            ::fchmod(fd, 0600); // left by an earlier version with a wider mode
        return fd;
    }
    ::close(fd);
    return -1;
}

} // namespace

TargetFolderLock::~TargetFolderLock()
{
    release();
}

bool TargetFolderLock::acquire(const QString &folder, std::chrono::milliseconds wait)
{
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    const bool acquired = acquire(folderFd, wait);
    ::close(folderFd);
    return acquired;
}

bool TargetFolderLock::acquire(int openFolder, std::chrono::milliseconds wait)
{
    release();
    if (openFolder < 0)
        return false;
    const int folderFd = ::fcntl(openFolder, F_DUPFD_CLOEXEC, 0);
    if (folderFd < 0)
        return false;
    const QDeadlineTimer deadline(wait);
    for (;;) {
        const int fd = lockFileIn(folderFd);
        if (fd >= 0) {
            m_folderFd = folderFd;
            m_fd = fd;
            return true;
        }
        if ((errno == EACCES || errno == EPERM || errno == EROFS) &&
            ::faccessat(folderFd, ".", W_OK, AT_EACCESS) != 0) {
            // This run cannot change the folder at all: it needs no lock, and every step it
            // tries fails and is reported as such.
            ::close(folderFd);
            return true;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(50); // polling the lock until the deadline
    }
    ::close(folderFd);
    return false;
}

void TargetFolderLock::release()
{
    if (m_fd >= 0) {
        // Removed while still held, so that no other run can lock the name in between.
        ::unlinkat(m_folderFd, kUpdateLockName, 0);
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        ::close(m_folderFd);
        m_fd = -1;
        m_folderFd = -1;
    }
}

} // namespace tavrin
