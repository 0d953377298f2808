#pragma once

#include <QString>

#include <chrono>

namespace tavrin {

// The name of the lock file a run keeps in its target folder while it holds the folder.
inline constexpr char kUpdateLockName[] = ".tavrin-update.lock";

// An exclusive lock on a target folder for a whole run of the updater, so that two runs never
// work on one folder at once. It is a flock on the file kUpdateLockName in the folder, created
// with mode 0600 and opened for writing without following links: a user who cannot write into
// the folder can neither create nor open it, so only those who may change the folder anyway can
// hold it. The holder removes the file when it lets go; the system releases the lock when the
// process ends, also when it is killed (the file then stays and is taken over by the next run).
class TargetFolderLock {
public:
    TargetFolderLock() = default;
    ~TargetFolderLock();
    TargetFolderLock(const TargetFolderLock &) = delete;
    TargetFolderLock &operator=(const TargetFolderLock &) = delete;

    // Locks `folder`, trying again until `wait` has passed while another run holds it. False
    // when the folder or its lock file cannot be opened, or the folder stays locked. A folder
    // this process may not write into at all (no permission, immutable, read-only) is not
    // locked and true is returned: such a run can change nothing there, and its failing steps
    // are reported as usual.
    bool acquire(const QString &folder, std::chrono::milliseconds wait);
    // The same for a folder already open as `folderFd` (which stays the caller's).
    bool acquire(int folderFd, std::chrono::milliseconds wait);
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_folderFd = -1;
    int m_fd = -1;
};

} // namespace tavrin
