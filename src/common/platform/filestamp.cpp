/*
 * Takes one stat() of the path, following links, and copies the fields that change when a file is
 * rewritten, replaced or changes type into a FileStamp, with times in nanoseconds.
 */
#include "common/platform/filestamp.h"

#include <QFile>

#include <sys/stat.h>

namespace tavrin {

FileStamp fileStamp(const QString &path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.mode = status.st_mode;
    stamp.size = status.st_size;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    // Seconds times a billion plus the nanoseconds: 2 s and 500 ns give 2000000500.
    stamp.modifiedNs = std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    stamp.changedNs = std::int64_t(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
    return stamp;
}

} // namespace tavrin
