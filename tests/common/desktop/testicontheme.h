#pragma once

// Small icon themes written by a test, to see which theme and file an icon was taken from, and the
// icon cache files of such themes.

#include "common/desktop/icontheme.h"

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
// cache's directory list and its formats (IconCacheReader::Format bits).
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
        std::uint32_t link = 16 + 4 * (iconCacheHash(icons[i].name) % bucketCount);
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

} // namespace tavrin::test
