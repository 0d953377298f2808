#pragma once

#include <QString>

namespace tavrin {

// Keeps a second copy of a program from running for the same user: the first copy holds an
// exclusive lock on a file in the user's runtime folder for as long as it lives. The lock is
// released by the system when the process ends, however it ends, so a crash leaves nothing stale.
// Only a lock that another process holds means that a copy runs; a lock file that cannot be made
// or locked at all (a folder in its place, a folder that cannot be written) is a problem of the
// lock path, which the program reports and then runs without the guard.
class SingleInstanceGuard {
public:
    enum class State
    {
        Acquired,      // this process is the one copy
        HeldElsewhere, // another process holds the lock: a copy runs
        Unusable       // the lock file cannot be used; problem() says why
    };

    // `name` identifies the program ("Tavrin Desktop"); `folder` is where the lock file lives.
    explicit SingleInstanceGuard(const QString &name, const QString &folder = defaultLockFolder());
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    State state() const { return m_state; }
    // True when this process is the one copy.
    bool acquired() const { return m_state == State::Acquired; }
    // The system's reason why the lock file cannot be used; empty unless the state is Unusable.
    QString problem() const { return m_problem; }
    QString lockFilePath() const { return m_path; }
    // Where the running copy listens for a second start: beside the lock file.
    QString handOverPath() const { return m_handOverPath; }

    // The user's runtime folder (XDG_RUNTIME_DIR), else the temporary folder.
    static QString defaultLockFolder();
    // "Tavrin Desktop" -> "tavrin-desktop.lock": a file name without blanks or separators.
    static QString lockFileName(const QString &name);

private:
    QString m_path;
    QString m_handOverPath;
    State m_state = State::Unusable;
    QString m_problem;
    int m_fd = -1;
};

} // namespace tavrin
