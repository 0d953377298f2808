#include "updater/engine/folderlock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrin {

TargetFolderLock::~TargetFolderLock()
{
    release();
}

bool TargetFolderLock::acquire(const QString &folder, std::chrono::milliseconds wait)
{
    release();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QDeadlineTimer deadline(wait);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return true;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(50); // polling the lock until the deadline
    }
    ::close(fd);
    return false;
}

void TargetFolderLock::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

} // namespace tavrin
