#include "common/desktop/iconthemecache.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace tavrin {

namespace {

constexpr std::uint32_t NoOffset = 0xFFFFFFFFu;
constexpr std::uint32_t IconRecordSize = 12; // chain, name and image list offsets
constexpr std::uint32_t ImageRecordSize = 8; // directory index, formats, image data offset

// Whether `count` records of `recordSize` bytes fit from `offset` on within `size` bytes.
bool fits(std::uint64_t offset, std::uint64_t count, std::uint64_t recordSize, std::uint64_t size)
{
    return offset <= size && count * recordSize <= size - offset;
}

std::uint16_t read16(const char *data, std::uint32_t offset)
{
    return qFromBigEndian<std::uint16_t>(data + offset);
}

std::uint32_t read32(const char *data, std::uint32_t offset)
{
    return qFromBigEndian<std::uint32_t>(data + offset);
}

// The zero-terminated string at `offset`, or nothing when it does not end within the data.
std::optional<QByteArrayView> stringAt(const char *data, std::uint32_t size, std::uint32_t offset)
{
    if (offset >= size)
        return std::nullopt;
    const void *end = std::memchr(data + offset, 0, size - offset);
    if (!end)
        return std::nullopt;
    return QByteArrayView(data + offset, static_cast<const char *>(end) - (data + offset));
}

// A list of 32-bit offsets at `at`: its count, then the offsets; false when it does not fit.
bool readOffsetList(const char *data, std::uint32_t size, std::uint32_t at, std::uint32_t &count,
                    std::uint32_t &first)
{
    if (!fits(at, 1, 4, size))
        return false;
    count = read32(data, at);
    first = at + 4;
    return fits(first, count, 4, size);
}

} // namespace

std::uint32_t iconThemeCacheHash(QByteArrayView name)
{
    if (name.isEmpty())
        return 0;
    // Each char is taken as signed and widened, as the files were written.
    const auto widen = [](char c) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    };
    std::uint32_t h = widen(name[0]);
    for (qsizetype i = 1; i < name.size(); ++i)
        h = (h << 5) - h + widen(name[i]);
    return h;
}

std::optional<IconThemeCacheFile> IconThemeCacheFile::open(QByteArrayView data)
{
    constexpr std::uint32_t HeaderSize = 12;
    if (data.size() < HeaderSize ||
        static_cast<std::uint64_t>(data.size()) > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    State s;
    s.data = data.data();
    s.size = static_cast<std::uint32_t>(data.size());
    if (read16(s.data, 0) != 1) // major version; any minor version of it reads alike
        return std::nullopt;
    const std::uint32_t hashOffset = read32(s.data, 4);
    const std::uint32_t directoryListOffset = read32(s.data, 8);

    if (!readOffsetList(s.data, s.size, hashOffset, s.bucketCount, s.bucketsOffset) ||
        !readOffsetList(s.data, s.size, directoryListOffset, s.directoryCount, s.directoriesOffset))
        return std::nullopt;
    for (std::uint32_t i = 0; i < s.directoryCount; ++i)
        if (!stringAt(s.data, s.size, read32(s.data, s.directoriesOffset + 4 * i)))
            return std::nullopt;

    IconThemeCacheFile file;
    file.m_state = s;
    if (!file.checkRecords())
        return std::nullopt;
    return file;
}

std::vector<QByteArrayView> IconThemeCacheFile::directories() const
{
    const State &s = m_state;
    std::vector<QByteArrayView> result;
    result.reserve(s.directoryCount);
    for (std::uint32_t i = 0; i < s.directoryCount; ++i)
        result.push_back(
            *stringAt(s.data, s.size, read32(s.data, s.directoriesOffset + 4 * i))); // checked by open()
    return result;
}

bool IconThemeCacheFile::checkRecords() const
{
    const State &s = m_state;
    // In a whole file every icon record is in one chain and every image list belongs to one icon,
    // so a walk that meets more of them than the file can hold has met a loop or shared lists.
    std::uint64_t iconsLeft = s.size / IconRecordSize + 1;
    std::uint64_t imagesLeft = s.size / ImageRecordSize + 1;
    for (std::uint32_t bucket = 0; bucket < s.bucketCount; ++bucket) {
        for (std::uint32_t offset = read32(s.data, s.bucketsOffset + 4 * bucket); offset != NoOffset;
             offset = read32(s.data, offset)) {
            if (iconsLeft-- == 0 || !fits(offset, 1, IconRecordSize, s.size))
                return false;
            if (!stringAt(s.data, s.size, read32(s.data, offset + 4)))
                return false;
            const std::uint32_t listOffset = read32(s.data, offset + 8);
            if (!fits(listOffset, 1, 4, s.size))
                return false;
            const std::uint32_t count = read32(s.data, listOffset);
            if (count >= imagesLeft || !fits(std::uint64_t(listOffset) + 4, count, ImageRecordSize, s.size))
                return false;
            imagesLeft -= count;
            for (std::uint32_t i = 0; i < count; ++i)
                if (read16(s.data, listOffset + 4 + i * ImageRecordSize) >= s.directoryCount)
                    return false;
        }
    }
    return true;
}

std::vector<IconThemeCacheFile::Image> IconThemeCacheFile::images(QByteArrayView name) const
{
    const State &s = m_state;
    if (s.bucketCount == 0 || name.isEmpty())
        return {};
    // open() has walked every chain and list; the bounds are checked again all the same, so that
    // nothing here can read outside the data.
    std::uint32_t offset = read32(s.data, s.bucketsOffset + 4 * (iconThemeCacheHash(name) % s.bucketCount));
    const std::uint32_t maxSteps = s.size / IconRecordSize + 1;
    for (std::uint32_t step = 0; offset != NoOffset; ++step) {
        if (step > maxSteps || !fits(offset, 1, IconRecordSize, s.size))
            return {};
        const auto iconName = stringAt(s.data, s.size, read32(s.data, offset + 4));
        if (!iconName)
            return {};
        if (*iconName == name) {
            const std::uint32_t listOffset = read32(s.data, offset + 8);
            if (!fits(listOffset, 1, 4, s.size))
                return {};
            const std::uint32_t count = read32(s.data, listOffset);
            if (!fits(std::uint64_t(listOffset) + 4, count, ImageRecordSize, s.size))
                return {};
            std::vector<Image> result;
            result.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint32_t at = listOffset + 4 + i * ImageRecordSize;
                const std::uint16_t directory = read16(s.data, at);
                if (directory >= s.directoryCount)
                    return {};
                const auto path =
                    stringAt(s.data, s.size, read32(s.data, s.directoriesOffset + 4 * directory));
                if (!path)
                    return {};
                result.push_back({directory, *path, read16(s.data, at + 2)});
            }
            return result;
        }
        offset = read32(s.data, offset);
    }
    return {};
}

} // namespace tavrin
