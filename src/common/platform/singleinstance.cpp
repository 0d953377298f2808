#include "common/platform/singleinstance.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrin {

QString SingleInstanceGuard::defaultLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath();
}

QString SingleInstanceGuard::lockFileName(const QString &name)
{
    QString base;
    for (const QChar c : name.toLower())
        base += (c.isLetterOrNumber() ? c : QLatin1Char('-'));
    return base + QStringLiteral(".lock");
}

SingleInstanceGuard::SingleInstanceGuard(const QString &name, const QString &folder)
    : m_path(QDir(folder).filePath(lockFileName(name)))
{
    const QByteArray native = QFile::encodeName(m_path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return; // no lock file possible: behave as a second copy rather than run twice
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing releases the lock; the file itself may stay
}

} // namespace tavrin
