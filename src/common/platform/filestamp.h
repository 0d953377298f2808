#pragma once

#include <QString>

#include <cstdint>

namespace tavrin {

// What the file system says about a path at one moment, to tell whether a file is still the one a
// cached result was made from: a file written again, replaced by another (a new inode), renamed
// over, made executable or turned into a folder gives another stamp. Symbolic links are followed.
struct FileStamp {
    bool exists = false;
    std::uint32_t mode = 0;
    std::int64_t size = -1;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

// One stat of the path; a stamp with `exists` false when the path names nothing reachable.
FileStamp fileStamp(const QString &path);

} // namespace tavrin
