#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavrin {

// One directory of an icon theme and the sizes it serves.
struct IconThemeDirectory {
    enum class Type
    {
        Fixed,
        Scalable,
        Threshold
    };
    QString path; // relative to the theme folder
    Type type = Type::Threshold;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    int scale = 1;
};

// What an index.theme says, read line by line: the [Icon Theme] group's Directories,
// ScaledDirectories and Inherits, and of each listed directory's group the keys that decide which
// sizes it serves (Size, Type, MinSize, MaxSize, Threshold, Scale). Only the groups of directories
// for which `present` holds are read (most of those hicolor lists are not there); everything else
// (names, comments, translations, other groups) is skipped. A directory without a group or a
// positive size is left out; one listed twice counts once; a group written twice counts the first
// time, and in a group a key written twice the last time. Any text is read without fault.
struct IconThemeIndex {
    std::vector<IconThemeDirectory> directories; // in the listed order
    std::vector<QByteArrayView> names;           // each directory's name as written in the text
    QStringList inherits;
};
IconThemeIndex parseIconThemeIndex(QByteArrayView text, const std::function<bool(QByteArrayView)> &present);

} // namespace tavrin
