#pragma once

// Small icon themes written by a test, to see which theme and file an icon was taken from, and the
// icon-theme.cache files of such themes, whole or damaged.

#include "common/desktop/iconthemecache.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdint>

namespace tavrin::test {

// A theme of our own below root with one icon, "folder", in one colour.
inline void writeTheme(const QString &root, const QString &name, const QColor &colour)
{
    const QString folder = root + QLatin1Char('/') + name;
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/32x32/places")));
    QFile index(folder + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=" + name.toUtf8() +
                "\nDirectories=32x32/places\n\n[32x32/places]\nSize=32\nType=Fixed\n");
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(folder + QStringLiteral("/32x32/places/folder.png")));
}

// An icon as an icon cache lists it: its name and, per image, the index of its directory in the
// cache's directory list and its formats (IconThemeCacheFile::Format bits).
struct CacheIcon {
    QByteArray name;
    QList<std::pair<std::uint16_t, std::uint16_t>> images;
};

// An icon-theme.cache as the desktop's cache tool lays it out: the header, the hash table and its
// chains, then the icons' records, names and image lists, then the directory list. Where each
// icon's record and image list start is kept, so that a test can damage them.
struct IconCacheFile {
    QByteArray bytes;
    QList<std::uint32_t> iconOffsets;
    QList<std::uint32_t> imageListOffsets;
    std::uint32_t directoryListOffset = 0;
};

inline IconCacheFile writeIconCache(const QList<QByteArray> &directories, const QList<CacheIcon> &icons,
                                    std::uint32_t bucketCount = 7)
{
    IconCacheFile file;
    QByteArray &b = file.bytes;
    const auto put16 = [&b](std::uint16_t v) {
        b.append(2, '\0');
        qToBigEndian(v, b.data() + b.size() - 2);
    };
    const auto put32 = [&b](std::uint32_t v) {
        b.append(4, '\0');
        qToBigEndian(v, b.data() + b.size() - 4);
    };
    const auto set32 = [&b](std::uint32_t at, std::uint32_t v) { qToBigEndian(v, b.data() + at); };

    put16(1);  // major version
    put16(0);  // minor version
    put32(12); // hash table
    put32(0);  // directory list, set below
    put32(bucketCount);
    for (std::uint32_t i = 0; i < bucketCount; ++i)
        put32(0xFFFFFFFFu);
    for (int i = 0; i < icons.size(); ++i) {
        file.iconOffsets << std::uint32_t(b.size());
        put32(0xFFFFFFFFu); // chain
        put32(0);           // name
        put32(0);           // image list
    }
    for (int i = 0; i < icons.size(); ++i) {
        const std::uint32_t at = file.iconOffsets[i];
        // Appended at the end of its bucket's chain.
        std::uint32_t link = 16 + 4 * (iconThemeCacheHash(icons[i].name) % bucketCount);
        while (qFromBigEndian<std::uint32_t>(b.constData() + link) != 0xFFFFFFFFu)
            link = qFromBigEndian<std::uint32_t>(b.constData() + link);
        set32(link, at);
        set32(at + 4, std::uint32_t(b.size()));
        b.append(icons[i].name).append('\0');
        file.imageListOffsets << std::uint32_t(b.size());
        set32(at + 8, std::uint32_t(b.size()));
        put32(std::uint32_t(icons[i].images.size()));
        for (const auto &[directory, formats] : icons[i].images) {
            put16(directory);
            put16(formats);
            put32(0); // no image data
        }
    }
    file.directoryListOffset = std::uint32_t(b.size());
    set32(8, file.directoryListOffset);
    put32(std::uint32_t(directories.size()));
    const std::uint32_t first = std::uint32_t(b.size());
    for (int i = 0; i < directories.size(); ++i)
        put32(0);
    for (int i = 0; i < directories.size(); ++i) {
        set32(first + 4 * i, std::uint32_t(b.size()));
        b.append(directories[i]).append('\0');
    }
    return file;
}

// Each way a cache file is damaged: the reader must refuse it without reading outside it, and a
// theme folder with it is looked up as if it had none.
struct CacheDamage {
    const char *what;
    void (*apply)(IconCacheFile &file);
};

inline void set32(QByteArray &bytes, std::uint32_t at, std::uint32_t value)
{
    qToBigEndian(value, bytes.data() + at);
}

inline const CacheDamage cacheDamages[] = {
    {"empty", [](IconCacheFile &f) { f.bytes.clear(); }},
    {"truncatedHeader", [](IconCacheFile &f) { f.bytes.truncate(10); }},
    {"truncatedHalf", [](IconCacheFile &f) { f.bytes.truncate(f.bytes.size() / 2); }},
    {"lastStringUnended", [](IconCacheFile &f) { f.bytes.chop(1); }},
    {"majorVersion2", [](IconCacheFile &f) { f.bytes[1] = 2; }},
    {"hashOffsetOutside", [](IconCacheFile &f) { set32(f.bytes, 4, 0xFFFFFFF0u); }},
    {"directoryListOutside", [](IconCacheFile &f) { set32(f.bytes, 8, std::uint32_t(f.bytes.size())); }},
    {"bucketCountHuge", [](IconCacheFile &f) { set32(f.bytes, 12, 0x40000000u); }},
    {"directoryCountHuge", [](IconCacheFile &f) { set32(f.bytes, f.directoryListOffset, 0xFFFFFFFFu); }},
    {"iconOutside", [](IconCacheFile &f) { set32(f.bytes, 16, std::uint32_t(f.bytes.size()) - 4); }},
    {"chainLoops", [](IconCacheFile &f) { set32(f.bytes, f.iconOffsets[1], f.iconOffsets[0]); }},
    {"nameOutside", [](IconCacheFile &f) { set32(f.bytes, f.iconOffsets[0] + 4, 0x7FFFFFFFu); }},
    {"imageListOutside", [](IconCacheFile &f) { set32(f.bytes, f.iconOffsets[0] + 8, 0xFFFFFFFFu); }},
    {"imageCountHuge", [](IconCacheFile &f) { set32(f.bytes, f.imageListOffsets[0], 0x20000000u); }},
    {"directoryIndexOutside", [](IconCacheFile &f) { f.bytes[f.imageListOffsets[0] + 5] = 9; }},
};

// The cache of the "cached" theme lists "icon" only in 16x16/apps, where both folders have it: a
// lookup at 32 px shows whether the cache was read (16x16) or the files were looked at (32x32).
inline IconCacheFile cachedThemeCache()
{
    return writeIconCache({"16x16/apps", "32x32/apps"},
                          {CacheIcon{"icon", {{0, IconThemeCacheFile::Png}}},
                           CacheIcon{"other", {{1, IconThemeCacheFile::Png}}}},
                          1);
}

} // namespace tavrin::test
