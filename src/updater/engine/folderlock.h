#pragma once

#include <QString>

#include <chrono>

namespace tavrin {

// An exclusive lock on a target folder for a whole run of the updater, so that two runs never
// work on one folder at once. It is a flock on the folder itself: nothing is written into the
// folder for it, and the system releases it when the process ends, also when it is killed.
class TargetFolderLock {
public:
    TargetFolderLock() = default;
    ~TargetFolderLock();
    TargetFolderLock(const TargetFolderLock &) = delete;
    TargetFolderLock &operator=(const TargetFolderLock &) = delete;

    // Locks `folder`, trying again until `wait` has passed while another run holds it. False
    // when the folder cannot be opened or stays locked.
    bool acquire(const QString &folder, std::chrono::milliseconds wait);
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace tavrin
