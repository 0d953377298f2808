#pragma once

#include <QString>

namespace tavrin {

// Keeps a second copy of a program from running for the same user: the first copy holds an
// exclusive lock on a file in the user's runtime folder for as long as it lives. The lock is
// released by the system when the process ends, however it ends, so a crash leaves nothing stale.
class SingleInstanceGuard {
public:
    // `name` identifies the program ("Tavrin Desktop"); `folder` is where the lock file lives.
    explicit SingleInstanceGuard(const QString &name, const QString &folder = defaultLockFolder());
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    // True when this process is the one copy; false when another process holds the lock.
    bool acquired() const { return m_fd >= 0; }
    QString lockFilePath() const { return m_path; }

    // The user's runtime folder (XDG_RUNTIME_DIR), else the temporary folder.
    static QString defaultLockFolder();
    // "Tavrin Desktop" -> "tavrin-desktop.lock": a file name without blanks or separators.
    static QString lockFileName(const QString &name);

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace tavrin
