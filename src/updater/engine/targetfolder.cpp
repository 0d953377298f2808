/*
 * Carries out operations on paths inside the target folder through descriptors, so that no link
 * can lead them out. Each full path is cut down to a part relative to the open target folder. Its
 * parent folder is then opened beneath the target with links refused: openat2 when the kernel
 * offers it, one component at a time otherwise. The last name is handled with the *at calls.
 * UniqueFd owns the descriptors opened on the way, and failures leave errno set for systemReason.
 */
#include "updater/engine/targetfolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavrin {
namespace {

// O_PATH descriptors only serve as bases for the *at calls; O_NOFOLLOW keeps a link from being
// followed to its target.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isPlainComponent(const QByteArray &part)
{
    return !part.isEmpty() && part != "." && part != "..";
}

// The folder `relative` below `base` by the kernel's own beneath-only lookup, or -1 with errno.
// ENOSYS (and the like) when the kernel lacks it.
int openBeneath(int base, const QByteArray &relative)
{
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    // RESOLVE_BENEATH refuses absolute paths and "..", which would leave the base;
    // RESOLVE_NO_SYMLINKS refuses a link anywhere on the way.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, base, relative.constData(), &how, sizeof how));
#else
    (void)base;
    (void)relative;
    errno = ENOSYS;
    return -1;
#endif
}

// The same, one component at a time, refusing links and anything that is no folder.
int openComponents(int base, const QList<QByteArray> &parts)
{
    // A duplicate lets the loop replace `current` freely without ever closing the caller's base.
    UniqueFd current(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    for (const QByteArray &part : parts) {
        if (!current.isValid())
            return -1;
        UniqueFd next(::openat(current.get(), part.constData(), kFolderFlags));
        if (!next.isValid())
            return -1;
        struct stat info {};
        if (::fstat(next.get(), &info) != 0)
            return -1;
        // The fstat check refuses anything that is not a folder, and reports a link as ELOOP.
        if (!S_ISDIR(info.st_mode)) {
            errno = S_ISLNK(info.st_mode) ? ELOOP : ENOTDIR;
            return -1;
        }
        current = std::move(next);
    }
    // release hands the descriptor to the caller, who then owns it.
    return current.release();
}

// Whether the folder `name` in `parent` holds anything but empty folders; with `remove`, the
// empty folders are removed on the way (deepest first) and the folder itself when it ends empty.
// Returns true when entries other than folders were found (or it could not be read).
bool walkEmptyFolders(int parent, const char *name, bool remove)
{
    // A failed open (a link, not a folder, no permission) counts as holding entries, so nothing
    // above it is removed.
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    DIR *folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return true;
    }
    bool holds = false;
    while (const dirent *entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode)) {
            holds = true;
            // Without `remove` the first such entry settles the answer; with it the walk goes on,
            // so that other empty subfolders are still removed.
            if (!remove)
                break;
            continue;
        }
        // The recursion comes before `|| holds` so that it runs even when an entry was already
        // found.
        holds = walkEmptyFolders(::dirfd(folder), entry->d_name, remove) || holds;
        if (holds && !remove)
            break;
    }
    ::closedir(folder);
    // A failed removal also counts as holding: a/b empty beside the file a/f removes b, keeps a
    // and returns true.
    if (!holds && remove && ::unlinkat(parent, name, AT_REMOVEDIR) != 0)
        holds = true;
    return holds;
}

} // namespace

void UniqueFd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Cleans the path by its letters alone, resolving no links, and always ends it in "/" so that
// relative() can strip it as a prefix.
QString TargetFolder::canonicalPath(const QString &folder)
{
    const QString cleaned = QDir::cleanPath(QDir(folder).absolutePath());
    return cleaned.endsWith(QLatin1Char('/')) ? cleaned : cleaned + QLatin1Char('/');
}

TargetFolder::TargetFolder(const QString &folder)
    : m_path(canonicalPath(folder)),
      m_fd(::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

std::optional<QByteArray> TargetFolder::relative(const QString &fullPath) const
{
    // The target folder itself has no parent inside it and is refused: with m_path "/t/", "/t/a/b"
    // gives "a/b" and "/t/" gives EXDEV.
    if (!fullPath.startsWith(m_path) || fullPath.size() == m_path.size()) {
        errno = EXDEV;
        return std::nullopt;
    }
    return QFile::encodeName(fullPath.mid(m_path.size()));
}

std::optional<TargetFolder::Parent> TargetFolder::parentOf(const QString &fullPath) const
{
    if (!isOpen()) {
        errno = EBADF;
        return std::nullopt;
    }
    const std::optional<QByteArray> path = relative(fullPath);
    if (!path)
        return std::nullopt;
    // "a/b/" splits into a, b and an empty part, which is dropped, so its parent is a and its name
    // is b; an empty part inside, as in "a//b", fails as EINVAL.
    QList<QByteArray> parts = path->split('/');
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast(); // a folder given with its trailing "/"
    for (const QByteArray &part : parts) {
        if (!isPlainComponent(part)) {
            errno = EINVAL;
            return std::nullopt;
        }
    }
    Parent parent;
    parent.name = parts.takeLast();
    if (parts.isEmpty()) {
        // The parent is the target itself: `opened` stays empty so that the target's descriptor is
        // never closed with Parent.
        parent.folder = m_fd.get();
    } else {
        const QByteArray folders = parts.join('/');
        int fd = openBeneath(m_fd.get(), folders);
        // Falls back on errors that mean openat2 is missing, refused its arguments or asked for a
        // retry; a link or a path leaving the target stays a failure.
        if (fd < 0 && (errno == ENOSYS || errno == EINVAL || errno == E2BIG || errno == EPERM ||
                       errno == EAGAIN))
            fd = openComponents(m_fd.get(), parts);
        parent.opened.reset(fd);
        parent.folder = fd;
    }
    if (parent.folder < 0)
        return std::nullopt;
    return parent;
}

std::optional<struct stat> TargetFolder::status(const QString &fullPath) const
{
    const std::optional<Parent> parent = parentOf(fullPath);
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW gives the status of a link itself, so a link to a folder is no real
    // folder to isRealFolder.
    if (!parent || ::fstatat(parent->folder, parent->name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

bool TargetFolder::isRealFolder(const QString &fullPath) const
{
    const std::optional<struct stat> info = status(fullPath);
    return info && S_ISDIR(info->st_mode);
}

int TargetFolder::open(const QString &fullPath, int flags, mode_t mode) const
{
    const std::optional<Parent> parent = parentOf(fullPath);
    if (!parent)
        return -1;
    // O_NOFOLLOW is added to every open, so a final name that is a link fails.
    return ::openat(parent->folder, parent->name.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool TargetFolder::rename(const QString &fromFullPath, const QString &toFullPath) const
{
    const std::optional<Parent> from = parentOf(fromFullPath);
    if (!from)
        return false;
    const std::optional<Parent> to = parentOf(toFullPath);
    return to && ::renameat(from->folder, from->name.constData(), to->folder, to->name.constData()) == 0;
}

bool TargetFolder::renameNoReplace(const QString &fromFullPath, const QString &toFullPath) const
{
    const std::optional<Parent> from = parentOf(fromFullPath);
    if (!from)
        return false;
    const std::optional<Parent> to = parentOf(toFullPath);
    // RENAME_NOREPLACE makes the rename fail when the destination name exists, instead of
    // replacing it.
    return to && ::renameat2(from->folder, from->name.constData(), to->folder, to->name.constData(),
                             RENAME_NOREPLACE) == 0;
}

bool TargetFolder::removeFile(const QString &fullPath) const
{
    const std::optional<Parent> parent = parentOf(fullPath);
    return parent && ::unlinkat(parent->folder, parent->name.constData(), 0) == 0;
}

bool TargetFolder::removeFolder(const QString &fullPath) const
{
    const std::optional<Parent> parent = parentOf(fullPath);
    return parent && ::unlinkat(parent->folder, parent->name.constData(), AT_REMOVEDIR) == 0;
}

bool TargetFolder::makeFolder(const QString &fullPath) const
{
    const std::optional<Parent> parent = parentOf(fullPath);
    // The folder gets mode 0777 less the process umask.
    return parent && ::mkdirat(parent->folder, parent->name.constData(), 0777) == 0;
}

bool TargetFolder::setMode(const QString &fullPath, mode_t mode) const
{
    const std::optional<Parent> parent = parentOf(fullPath);
    if (!parent)
        return false;
    struct stat info {};
    if (::fstatat(parent->folder, parent->name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // Only regular files have their mode changed; folders, links and special files are refused as
    // EPERM.
    if (!S_ISREG(info.st_mode)) {
        errno = EPERM;
        return false;
    }
    // With AT_SYMLINK_NOFOLLOW a link swapped in after the check makes the call fail.
    return ::fchmodat(parent->folder, parent->name.constData(), mode, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TargetFolder::removeEmptyFolderTree(const QString &fullPath) const
{
    const std::optional<Parent> parent = parentOf(fullPath);
    // True only when the whole tree, the folder itself included, has been removed.
    return parent && !walkEmptyFolders(parent->folder, parent->name.constData(), true);
}

bool TargetFolder::folderHoldsEntries(const QString &fullPath) const
{
    const std::optional<Parent> parent = parentOf(fullPath);
    // A path whose parent cannot be opened counts as holding entries, so callers keep it.
    return !parent || walkEmptyFolders(parent->folder, parent->name.constData(), false);
}

void TargetFolder::syncFolderOf(const QString &fullPath) const
{
    const std::optional<Parent> parent = parentOf(fullPath);
    if (!parent)
        return;
    // parent->folder may be an O_PATH descriptor, which fsync cannot use, so "." is reopened for
    // reading; errors are ignored.
    const UniqueFd folder(::openat(parent->folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isValid())
        ::fsync(folder.get());
}

void TargetFolder::sync() const
{
    // Syncs the target folder's own entries, not those of its subfolders.
    if (isOpen())
        ::fsync(m_fd.get());
}

} // namespace tavrin
