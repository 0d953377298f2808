/*
 * Resolves icon names to files as freedesktop icon themes lay them out. The constructor loads the
 * configured theme, then the fallback theme, then hicolor, each followed depth-first by the themes
 * it inherits, into m_themes in that order. For each theme it reads the first index.theme found
 * and, for every folder below the search paths, records either a valid icon-theme.cache or which
 * listed directories exist. iconPath then asks each theme in order through findInTheme, which
 * ranks directories by size, and tries the unthemed folders last.
 */
#include "common/desktop/icontheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tavrin {

// One folder of a theme below one search path, with its cache when that is valid.
struct IconTheme::Folder {
    QString path;
    // The QFile is held through a pointer so that the Folder can move within its vector while the
    // QFile that owns the mapping stays where it is.
    std::unique_ptr<QFile> cacheFile; // keeps the mapping of `cache` alive
    std::optional<IconThemeCacheFile> cache;
    std::vector<int> themeDirectoryOfCacheDirectory; // -1 where the theme does not list it
    std::vector<bool> hasDirectory;                  // without a cache: which theme directories exist here
};

struct IconTheme::Theme {
    QString name;
    std::vector<Directory> directories;
    QStringList inherits;
    std::vector<Folder> folders;
};

namespace {

bool matchesSize(const IconTheme::Directory &d, int size)
{
    // Only scale-1 directories serve a size exactly; directories of other scales can still be
    // chosen by distance.
    if (d.scale != 1)
        return false;
    switch (d.type) {
    case IconTheme::DirectoryType::Fixed:
        return d.size == size;
    case IconTheme::DirectoryType::Scalable:
        return d.minSize <= size && size <= d.maxSize;
    case IconTheme::DirectoryType::Threshold:
        // For example, Size=48 with Threshold=2 serves sizes 46 to 50.
        return d.size - d.threshold <= size && size <= d.size + d.threshold;
    }
    return false;
}

// How far a directory is from `size` at scale 1 (0 inside its range).
long long sizeDistance(const IconTheme::Directory &d, int size)
{
    const long long scale = d.scale;
    const long long wanted = size;
    switch (d.type) {
    case IconTheme::DirectoryType::Fixed:
        return std::llabs(d.size * scale - wanted);
    case IconTheme::DirectoryType::Scalable:
        if (wanted < d.minSize * scale)
            return d.minSize * scale - wanted;
        if (wanted > d.maxSize * scale)
            return wanted - d.maxSize * scale;
        return 0;
    case IconTheme::DirectoryType::Threshold:
        if (wanted < (d.size - d.threshold) * scale)
            return d.minSize * scale - wanted;
        if (wanted > (d.size + d.threshold) * scale)
            return wanted - d.maxSize * scale;
        return 0;
    }
    return 0;
}

// Whether `name` can only be an icon name, not a path leading elsewhere.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0));
}

// The file formats in the order they are preferred, with their suffixes.
struct Suffix {
    IconThemeCacheFile::Format format;
    QLatin1StringView text;
};
constexpr Suffix Suffixes[] = {{IconThemeCacheFile::Png, QLatin1StringView(".png")},
                               {IconThemeCacheFile::Svg, QLatin1StringView(".svg")},
                               {IconThemeCacheFile::Xpm, QLatin1StringView(".xpm")}};

} // namespace

IconTheme::IconTheme(IconThemeSettings settings) : m_settings(std::move(settings))
{
    addTheme(m_settings.themeName, 0);
    addTheme(m_settings.fallbackTheme, 0);
    addTheme(QStringLiteral("hicolor"), 0);
}

IconTheme::~IconTheme() = default;

void IconTheme::addTheme(const QString &name, int depth)
{
    constexpr int MaxDepth = 32;
    // The depth bound and the name check below stop inheritance cycles: a theme that is already
    // loaded is never loaded again.
    if (!isPlainName(name) || depth > MaxDepth)
        return;
    for (const auto &theme : m_themes)
        if (theme->name == name)
            return;

    // The theme's folders below the search paths, all of which hold its icons; the first with an
    // index describes the theme.
    auto theme = std::make_unique<Theme>();
    theme->name = name;
    std::vector<QFileInfo> folderInfos;
    for (const QString &searchPath : m_settings.searchPaths) {
        if (searchPath.isEmpty())
            continue;
        const QFileInfo info(searchPath + QLatin1Char('/') + name);
        if (info.isDir())
            folderInfos.push_back(info);
    }
    QByteArray index;
    for (const QFileInfo &info : folderInfos) {
        QFile file(info.filePath() + QStringLiteral("/index.theme"));
        if (file.open(QIODevice::ReadOnly)) {
            index = file.readAll();
            // An empty index.theme reads as a null array, so it is made non-null; the check below
            // then means only that no folder had an index.
            if (index.isNull())
                index = QByteArray("", 0);
            break;
        }
    }
    if (index.isNull())
        return;

    // Each folder's cache when it is valid, else the directories that exist in it: a theme's
    // directories that no folder has are not read at all.
    std::vector<QSet<QByteArray>> existing(folderInfos.size());
    for (size_t f = 0; f < folderInfos.size(); ++f) {
        Folder folder;
        folder.path = folderInfos[f].filePath();
        auto cacheFile = std::make_unique<QFile>(folder.path + QStringLiteral("/icon-theme.cache"));
        const QFileInfo cacheInfo(*cacheFile);
        // A cache that is older than its folder, empty, unmappable or refused by the parser is
        // ignored, and the folder is scanned instead. The QFile is kept only when the cache is
        // used; otherwise it is closed at the end of the loop body.
        if (cacheInfo.isFile() && cacheInfo.lastModified() >= folderInfos[f].lastModified() &&
            cacheFile->open(QIODevice::ReadOnly) && cacheFile->size() > 0) {
            if (const uchar *mapped = cacheFile->map(0, cacheFile->size())) {
                folder.cache = IconThemeCacheFile::open(
                    QByteArrayView(reinterpret_cast<const char *>(mapped), cacheFile->size()));
                if (folder.cache)
                    folder.cacheFile = std::move(cacheFile);
            }
        }
        if (!folder.cache) {
            const QDir top(folder.path);
            // existing[f] stays empty for folders with a valid cache, because their directories
            // come from the cache instead.
            for (const QString &first : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                existing[f].insert(first.toUtf8());
                for (const QString &second :
                     QDir(top.filePath(first)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                    existing[f].insert((first + QLatin1Char('/') + second).toUtf8());
            }
        }
        theme->folders.push_back(std::move(folder));
    }
    QSet<QByteArrayView> cached;
    for (const Folder &folder : theme->folders)
        if (folder.cache)
            for (const QByteArrayView directory : folder.cache->directories())
                cached.insert(directory);
    // Whether a folder without a cache has a directory; deeper paths than two levels are looked at.
    const auto inFolder = [&](size_t f, QByteArrayView directory) {
        if (existing[f].contains(directory.toByteArray()))
            return true;
        return directory.count('/') > 1 &&
               QFileInfo(theme->folders[f].path + QLatin1Char('/') + QString::fromUtf8(directory)).isDir();
    };
    const auto present = [&](QByteArrayView directory) {
        if (cached.contains(directory))
            return true;
        for (size_t f = 0; f < theme->folders.size(); ++f)
            if (!theme->folders[f].cache && inFolder(f, directory))
                return true;
        return false;
    };

    IconThemeIndex parsed = parseIconThemeIndex(index, present);
    theme->directories = std::move(parsed.directories);
    theme->inherits = std::move(parsed.inherits);
    // Each name sits at the same index as its entry in directories, so the hash below maps a
    // directory path to its theme index.
    const std::vector<QByteArrayView> &names = parsed.names;

    QHash<QByteArrayView, int> themeDirectory;
    for (int i = 0; i < int(names.size()); ++i)
        themeDirectory.insert(names[i], i);
    for (size_t f = 0; f < theme->folders.size(); ++f) {
        Folder &folder = theme->folders[f];
        if (folder.cache) {
            for (const QByteArrayView directory : folder.cache->directories())
                folder.themeDirectoryOfCacheDirectory.push_back(themeDirectory.value(directory, -1));
        } else {
            for (const QByteArrayView directory : names)
                folder.hasDirectory.push_back(inFolder(f, directory));
        }
    }

    // This is set once any theme has an index, whether or not that theme holds the wanted icons.
    m_hasFolder = true;
    const QStringList parents = theme->inherits;
    m_themes.push_back(std::move(theme));
    // Parents are added after the theme itself, so a theme is searched before the themes it
    // inherits from.
    for (const QString &parent : parents)
        addTheme(parent, depth + 1);
}

QStringList IconTheme::themeNames() const
{
    QStringList names;
    for (const auto &theme : m_themes)
        names << theme->name;
    return names;
}

QString IconTheme::findInTheme(const Theme &theme, const QString &name, int size) const
{
    const int count = int(theme.directories.size());
    // The formats each folder's cache has of the name, by theme directory.
    std::vector<std::vector<std::uint16_t>> cached(theme.folders.size());
    // A folder without a cache can hold any name. So the theme is skipped without ranking
    // directories only when every folder has a cache and none of them lists the name in a listed
    // directory.
    bool anywhere = false;
    for (size_t f = 0; f < theme.folders.size(); ++f) {
        const Folder &folder = theme.folders[f];
        if (!folder.cache) {
            anywhere = true;
            continue;
        }
        cached[f].assign(count, 0);
        for (const IconThemeCacheFile::Image &image : folder.cache->images(name.toUtf8())) {
            const int directory = folder.themeDirectoryOfCacheDirectory[image.directoryIndex];
            if (directory >= 0) {
                // The formats are bits, so several images of the name in one directory add up to
                // one mask, which is tested against each suffix's format below.
                cached[f][directory] |= image.formats;
                anywhere = true;
            }
        }
    }
    if (!anywhere)
        return {};

    // Directories that serve the size exactly come first in their listed order, then the others by
    // distance, the first listed first among equals.
    std::vector<std::pair<long long, int>> order;
    order.reserve(count);
    for (int i = 0; i < count; ++i) {
        const Directory &d = theme.directories[i];
        // A range written the wrong way round gives no less than no distance.
        order.emplace_back(matchesSize(d, size) ? -1 : std::max(0LL, sizeDistance(d, size)), i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    for (const auto &[distance, i] : order) {
        for (size_t f = 0; f < theme.folders.size(); ++f) {
            const Folder &folder = theme.folders[f];
            for (const Suffix &suffix : Suffixes) {
                if (folder.cache) {
                    // A cached folder is trusted without touching the disk: the path is built and
                    // returned just as the cache lists it.
                    if (!(cached[f][i] & suffix.format))
                        continue;
                } else if (!folder.hasDirectory[i]) {
                    // In a folder without a cache, a directory missing from that folder skips all
                    // suffixes and moves on to the next folder.
                    break;
                }
                const QString file = folder.path + QLatin1Char('/') + theme.directories[i].path +
                                     QLatin1Char('/') + name + suffix.text;
                // Within one directory and folder, PNG is tried before SVG, and SVG before XPM,
                // following the order of Suffixes.
                if (folder.cache || QFileInfo(file).isFile())
                    return file;
            }
        }
    }
    return {};
}

QString IconTheme::iconPath(const QStringList &names, int size) const
{
    for (const QString &name : names) {
        // A name that fails isPlainName is skipped entirely, and the next name is tried.
        if (!isPlainName(name))
            continue;
        // Every theme is tried for one name before the next name is tried, so an earlier name
        // found in a fallback theme beats a later name found in the main theme.
        for (const auto &theme : m_themes) {
            const QString file = findInTheme(*theme, name, size);
            if (!file.isEmpty())
                return file;
        }
        // The unthemed folders hold loose icon files named directly; they are tried only after
        // every theme has missed this name.
        for (const QString &folder : m_settings.unthemedPaths) {
            if (folder.isEmpty())
                continue;
            for (const Suffix &suffix : Suffixes) {
                const QString file = folder + QLatin1Char('/') + name + suffix.text;
                if (QFileInfo(file).isFile())
                    return file;
            }
        }
    }
    return {};
}

} // namespace tavrin
