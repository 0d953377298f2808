#pragma once

// A small icon theme written by a test, to see which theme an icon was taken from.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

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

} // namespace tavrin::test
