#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavrin {

// The icon-theme.cache of a theme folder, read where it lies: which directories of the folder hold
// an icon, and in which file formats. The bytes come from outside, so open() checks the whole file
// once: every offset, count, string end, directory index and chain (a chain that loops, or lists
// shared between icons, make the file invalid); a file that fails any check is not used at all.
// Lookups check their bounds again and never read outside `data`, which must stay valid as long as
// the object is used. The walk at open() takes time in proportion to the file's size, whatever it holds.
class IconThemeCacheFile {
public:
    // The formats an icon has in one directory (bits of `Image::formats`).
    enum Format : std::uint16_t
    {
        Xpm = 1,
        Svg = 2,
        Png = 4,
        IconFile = 8
    };

    struct Image {
        std::uint32_t directoryIndex = 0; // into directories()
        QByteArrayView directory;         // as listed in the cache, relative to the theme folder
        std::uint16_t formats = 0;
    };

    // The cache in `data` when its major version is 1 and all of it is whole; nothing otherwise.
    static std::optional<IconThemeCacheFile> open(QByteArrayView data);

    // The directories that hold `name` and their formats; empty when the cache does not have the
    // name or its record is damaged.
    std::vector<Image> images(QByteArrayView name) const;

    // The directories the cache lists, in its order.
    std::vector<QByteArrayView> directories() const;

private:
    IconThemeCacheFile() = default;
    bool checkRecords() const;

    // All state of the object: where the data is and the two tables the header points at.
    struct State {
        const char *data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t bucketCount = 0;
        std::uint32_t bucketsOffset = 0; // first bucket, after the bucket count
        std::uint32_t directoryCount = 0;
        std::uint32_t directoriesOffset = 0; // first directory offset, after the count
    } m_state;
};

// The hash the icon cache files use for icon names, over signed chars as they are stored.
std::uint32_t iconThemeCacheHash(QByteArrayView name);

} // namespace tavrin
