#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFile;

namespace tavrin {

// A reader of a theme folder's icon-theme.cache: which directories of the folder hold an icon, and
// in which file formats. The bytes come from outside, so open() checks the whole file once: every
// offset, count, string end, directory index and chain (a chain that loops, or lists shared
// between icons, make the file invalid); a file that fails any check is not used at all. Lookups
// check their bounds again and never read outside `data`, which must stay valid as long as the
// reader is used. The walk at open() takes time in proportion to the file's size, whatever it holds.
class IconCacheReader {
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

    // A reader of `data` when its major version is 1 and all of it is whole; nothing otherwise.
    static std::optional<IconCacheReader> open(QByteArrayView data);

    // The directories that hold `name` and their formats; empty when the cache does not have the
    // name or its record is damaged.
    std::vector<Image> images(QByteArrayView name) const;

    // The directories the cache lists, in its order.
    std::vector<QByteArrayView> directories() const;

private:
    IconCacheReader() = default;
    bool checkRecords() const;

    // All state of the reader: where the data is and the two tables the header points at.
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
std::uint32_t iconCacheHash(QByteArrayView name);

// The theme settings that decide where icons are looked up.
struct IconThemeSettings {
    QString themeName;         // the user's theme
    QStringList searchPaths;   // folders holding theme folders, in order
    QString fallbackTheme;     // tried after the user's theme and what it inherits; then "hicolor"
    QStringList unthemedPaths; // folders of icon files outside any theme, tried last for each name

    bool operator==(const IconThemeSettings &) const = default;
};

// A freedesktop icon theme, its inheritance chain and the fallback themes, read once: each theme's
// index.theme (its directories and what it inherits) and the icon-theme.cache of each theme folder
// when it is valid (version 1.x, whole, not older than its folder). All of it is read by the
// constructor; afterwards the object is never changed, touches no global state and may be used from
// any thread. It holds the settings it was made for: make a new one when they change.
class IconTheme {
public:
    explicit IconTheme(IconThemeSettings settings);
    ~IconTheme();
    IconTheme(const IconTheme &) = delete;
    IconTheme &operator=(const IconTheme &) = delete;

    // The file of the first of `names` that a theme of the chain has, at the directory that fits
    // `size` pixels best (an exact size first, else the nearest; in a directory PNG before SVG
    // before XPM), or else that is in one of the unthemed folders. Empty when none has any of the
    // names. Names that are paths (with a '/', "." or "..") are skipped.
    QString iconPath(const QStringList &names, int size) const;

    // Whether any theme of the chain has a folder in the search paths; without one, iconPath()
    // finds nothing and the caller may ask the platform instead.
    bool hasThemeFolder() const { return m_hasFolder; }

    // The themes searched, in order.
    QStringList themeNames() const;

    const IconThemeSettings &settings() const { return m_settings; }

    enum class DirectoryType
    {
        Fixed,
        Scalable,
        Threshold
    };
    struct Directory {
        QString path; // relative to the theme folder
        DirectoryType type = DirectoryType::Threshold;
        int size = 0;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;
        int scale = 1;
    };

private:
    struct Folder;
    struct Theme;

    void addTheme(const QString &name, int depth);
    QString findInTheme(const Theme &theme, const QString &name, int size) const;

    IconThemeSettings m_settings;
    std::vector<std::unique_ptr<Theme>> m_themes;
    bool m_hasFolder = false;
};

// What an index.theme says, read line by line: the [Icon Theme] group's Directories,
// ScaledDirectories and Inherits, and of each listed directory's group the keys that decide which
// sizes it serves (Size, Type, MinSize, MaxSize, Threshold, Scale). Only the groups of directories
// for which `present` holds are read (most of those hicolor lists are not there); everything else
// (names, comments, translations, other groups) is skipped. A directory without a group or a
// positive size is left out; one listed twice counts once; a group written twice counts the first
// time. Any text is read without fault.
struct IconThemeIndex {
    std::vector<IconTheme::Directory> directories; // in the listed order
    std::vector<QByteArrayView> names;             // each directory's name as written in the text
    QStringList inherits;
};
IconThemeIndex parseIconThemeIndex(QByteArrayView text, const std::function<bool(QByteArrayView)> &present);

} // namespace tavrin
