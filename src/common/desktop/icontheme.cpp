#include "common/desktop/icontheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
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

std::uint32_t iconCacheHash(QByteArrayView name)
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

std::optional<IconCacheReader> IconCacheReader::open(QByteArrayView data)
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

    IconCacheReader reader;
    reader.m_state = s;
    if (!reader.checkRecords())
        return std::nullopt;
    return reader;
}

std::vector<QByteArrayView> IconCacheReader::directories() const
{
    const State &s = m_state;
    std::vector<QByteArrayView> result;
    result.reserve(s.directoryCount);
    for (std::uint32_t i = 0; i < s.directoryCount; ++i)
        result.push_back(
            *stringAt(s.data, s.size, read32(s.data, s.directoriesOffset + 4 * i))); // checked by open()
    return result;
}

bool IconCacheReader::checkRecords() const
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

std::vector<IconCacheReader::Image> IconCacheReader::images(QByteArrayView name) const
{
    const State &s = m_state;
    if (s.bucketCount == 0 || name.isEmpty())
        return {};
    // open() has walked every chain and list; the bounds are checked again all the same, so that
    // nothing here can read outside the data.
    std::uint32_t offset = read32(s.data, s.bucketsOffset + 4 * (iconCacheHash(name) % s.bucketCount));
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

// One folder of a theme below one search path, with its cache when that is valid.
struct IconTheme::Folder {
    QString path;
    std::unique_ptr<QFile> cacheFile; // keeps the mapping of `cache` alive
    std::optional<IconCacheReader> cache;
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

// The whole number in `text` (digits, an optional sign), or nothing.
std::optional<int> parseInt(QByteArrayView text)
{
    qsizetype at = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        negative = (text[at++] == '-');
    if (at == text.size() || text.size() - at > 9)
        return std::nullopt;
    int value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

QList<QByteArrayView> splitList(QByteArrayView text)
{
    QList<QByteArrayView> items;
    qsizetype at = 0;
    while (at <= text.size()) {
        qsizetype end = text.indexOf(',', at);
        if (end < 0)
            end = text.size();
        const QByteArrayView item = text.sliced(at, end - at).trimmed();
        if (!item.isEmpty())
            items << item;
        at = end + 1;
    }
    return items;
}

// The lines of a text, without their line ends and surrounding blanks.
class Lines {
public:
    explicit Lines(QByteArrayView text) : m_text(text) {}
    bool next(QByteArrayView &line)
    {
        if (m_at >= m_text.size())
            return false;
        const char *start = m_text.data() + m_at;
        const void *end = std::memchr(start, '\n', size_t(m_text.size() - m_at));
        const qsizetype length = end ? static_cast<const char *>(end) - start : m_text.size() - m_at;
        line = QByteArrayView(start, length).trimmed();
        m_at += length + 1;
        return true;
    }

private:
    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// A `Key=Value` line split at its first '='; false for other lines.
bool splitKey(QByteArrayView line, QByteArrayView &key, QByteArrayView &value)
{
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0)
        return false;
    key = line.first(equals).trimmed();
    value = line.sliced(equals + 1).trimmed();
    return true;
}

// The reading of parseIconThemeIndex() (see there).
void parseIndex(QByteArrayView text, const std::function<bool(QByteArrayView)> &present,
                std::vector<IconTheme::Directory> &directories, std::vector<QByteArrayView> &names,
                QStringList &inherits)
{
    QList<QByteArrayView> listed;
    {
        Lines lines(text);
        QByteArrayView line, key, value;
        bool inThemeGroup = false;
        while (lines.next(line)) {
            if (line.startsWith('[')) {
                const bool themeGroup = (line == "[Icon Theme]");
                if (inThemeGroup && !themeGroup)
                    break; // the theme group is read
                inThemeGroup = themeGroup;
            } else if (inThemeGroup && splitKey(line, key, value)) {
                if (key == "Directories" || key == "ScaledDirectories")
                    listed << splitList(value);
                else if (key == "Inherits")
                    for (const QByteArrayView parent : splitList(value))
                        inherits << QString::fromUtf8(parent);
            }
        }
    }

    struct Group {
        std::optional<int> size, minSize, maxSize, threshold, scale;
        QByteArrayView type;
        bool seen = false;
    };
    QHash<QByteArrayView, qsizetype> wanted; // directory name -> its place in `groups`
    std::vector<std::pair<QByteArrayView, Group>> groups;
    for (const QByteArrayView name : listed) {
        if (!wanted.contains(name) && present(name)) { // one listed twice counts once
            wanted.insert(name, qsizetype(groups.size()));
            groups.push_back({name, {}});
        }
    }
    if (groups.empty())
        return;

    Lines lines(text);
    QByteArrayView line, key, value;
    Group *current = nullptr;
    while (lines.next(line)) {
        if (line.startsWith('[')) {
            current = nullptr;
            if (line.endsWith(']')) {
                const auto found = wanted.constFind(line.sliced(1, line.size() - 2));
                // The first group of a name counts; a repeated one is skipped.
                if (found != wanted.cend() && !groups[*found].second.seen) {
                    current = &groups[*found].second;
                    current->seen = true;
                }
            }
        } else if (current && splitKey(line, key, value)) {
            if (key == "Size")
                current->size = parseInt(value);
            else if (key == "MinSize")
                current->minSize = parseInt(value);
            else if (key == "MaxSize")
                current->maxSize = parseInt(value);
            else if (key == "Threshold")
                current->threshold = parseInt(value);
            else if (key == "Scale")
                current->scale = parseInt(value);
            else if (key == "Type")
                current->type = value;
        }
    }

    for (const auto &[name, group] : groups) {
        if (!group.size || *group.size <= 0) // a directory needs its group and a size
            continue;
        IconTheme::Directory d;
        d.path = QString::fromUtf8(name);
        d.size = *group.size;
        d.minSize = group.minSize.value_or(d.size);
        d.maxSize = group.maxSize.value_or(d.size);
        d.threshold = group.threshold.value_or(2);
        d.scale = std::max(1, group.scale.value_or(1));
        if (group.type == "Fixed")
            d.type = IconTheme::DirectoryType::Fixed;
        else if (group.type == "Scalable")
            d.type = IconTheme::DirectoryType::Scalable;
        else
            d.type = IconTheme::DirectoryType::Threshold;
        directories.push_back(d);
        names.push_back(name);
    }
}

} // namespace

IconThemeIndex parseIconThemeIndex(QByteArrayView text, const std::function<bool(QByteArrayView)> &present)
{
    IconThemeIndex index;
    parseIndex(text, present, index.directories, index.names, index.inherits);
    return index;
}

namespace {

bool matchesSize(const IconTheme::Directory &d, int size)
{
    if (d.scale != 1)
        return false;
    switch (d.type) {
    case IconTheme::DirectoryType::Fixed:
        return d.size == size;
    case IconTheme::DirectoryType::Scalable:
        return d.minSize <= size && size <= d.maxSize;
    case IconTheme::DirectoryType::Threshold:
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
    IconCacheReader::Format format;
    QLatin1StringView text;
};
constexpr Suffix Suffixes[] = {{IconCacheReader::Png, QLatin1StringView(".png")},
                               {IconCacheReader::Svg, QLatin1StringView(".svg")},
                               {IconCacheReader::Xpm, QLatin1StringView(".xpm")}};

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
        if (cacheInfo.isFile() && cacheInfo.lastModified() >= folderInfos[f].lastModified() &&
            cacheFile->open(QIODevice::ReadOnly) && cacheFile->size() > 0) {
            if (const uchar *mapped = cacheFile->map(0, cacheFile->size())) {
                folder.cache = IconCacheReader::open(
                    QByteArrayView(reinterpret_cast<const char *>(mapped), cacheFile->size()));
                if (folder.cache)
                    folder.cacheFile = std::move(cacheFile);
            }
        }
        if (!folder.cache) {
            const QDir top(folder.path);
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

    m_hasFolder = true;
    const QStringList parents = theme->inherits;
    m_themes.push_back(std::move(theme));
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
    bool anywhere = false;
    for (size_t f = 0; f < theme.folders.size(); ++f) {
        const Folder &folder = theme.folders[f];
        if (!folder.cache) {
            anywhere = true;
            continue;
        }
        cached[f].assign(count, 0);
        for (const IconCacheReader::Image &image : folder.cache->images(name.toUtf8())) {
            const int directory = folder.themeDirectoryOfCacheDirectory[image.directoryIndex];
            if (directory >= 0) {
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
                    if (!(cached[f][i] & suffix.format))
                        continue;
                } else if (!folder.hasDirectory[i]) {
                    break;
                }
                const QString file = folder.path + QLatin1Char('/') + theme.directories[i].path +
                                     QLatin1Char('/') + name + suffix.text;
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
        if (!isPlainName(name))
            continue;
        for (const auto &theme : m_themes) {
            const QString file = findInTheme(*theme, name, size);
            if (!file.isEmpty())
                return file;
        }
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
