#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace tavrin {

// A file descriptor that closes itself.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = other.release();
        }
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// The text of the system's reason for the current errno.
QString systemReason(int error);

// The target folder of a run, opened once. Every operation takes a full path below the folder
// (as the engine builds them: the folder's path followed by a relative name) and reaches it from
// the folder's descriptor one component at a time without following a symbolic link, so that a
// link swapped in while the run works (a folder replaced by a link to elsewhere) is never passed
// through: the operation fails instead. Operations return false (or nothing) with errno set.
class TargetFolder {
public:
    // Opens `folder` (its own path may pass through links; what lies below it may not).
    // The path is made canonical first: absolute, without "//", "/./" or "..", ending in "/".
    // isOpen() is false when it cannot be opened as a folder.
    explicit TargetFolder(const QString &folder);

    // The canonical form of a folder path as used throughout a run (ends in "/").
    static QString canonicalPath(const QString &folder);

    bool isOpen() const { return m_fd.isValid(); }
    int fd() const { return m_fd.get(); }
    const QString &path() const { return m_path; }

    // The folder that holds `fullPath`, opened beneath the target (for the *at calls), and the
    // last component's name. Nothing (errno set) when a folder on the way is missing, is a link
    // or is no folder, or when the path is not below the target.
    // The descriptor is the target's own for a name directly in it (valid while the
    // TargetFolder is), otherwise one opened for this path.
    struct Parent {
        UniqueFd opened;
        int folder = -1;
        QByteArray name;
    };
    std::optional<Parent> parentOf(const QString &fullPath) const;

    // lstat of the entry itself.
    std::optional<struct stat> status(const QString &fullPath) const;
    bool exists(const QString &fullPath) const { return status(fullPath).has_value(); }
    bool isRealFolder(const QString &fullPath) const;

    // open of the entry with O_NOFOLLOW added; -1 on failure.
    int open(const QString &fullPath, int flags, mode_t mode = 0) const;
    bool rename(const QString &fromFullPath, const QString &toFullPath) const;
    // Renames only when nothing bears the new name yet.
    bool renameNoReplace(const QString &fromFullPath, const QString &toFullPath) const;
    // Removes a file or link (never a folder).
    bool removeFile(const QString &fullPath) const;
    bool removeFolder(const QString &fullPath) const;
    bool makeFolder(const QString &fullPath) const;
    // Sets the permission bits of a regular file; a link is never followed (fails instead).
    bool setMode(const QString &fullPath, mode_t mode) const;
    // Removes a folder that holds nothing but (possibly nested) empty folders; true when it is
    // gone. Files, links and anything else keep it, and no link is followed.
    bool removeEmptyFolderTree(const QString &fullPath) const;
    // True when a real folder holds a file, a link or anything else than empty folders.
    bool folderHoldsEntries(const QString &fullPath) const;
    // fsync of the folder holding `fullPath` (of the target for a path directly in it).
    void syncFolderOf(const QString &fullPath) const;
    void sync() const;

private:
    std::optional<QByteArray> relative(const QString &fullPath) const;

    QString m_path;
    UniqueFd m_fd;
};

} // namespace tavrin
