/*
 * Reads an index.theme in two passes over the same text with KeyFileReader. The first pass
 * collects directory names and parents from the [Icon Theme] group. The second reads only the
 * groups of listed directories that `present` accepts, then turns each into an IconThemeDirectory
 * with defaults filled in. Directories and names come back in listed order, and each name, like
 * the hash keys, is a view into `text`, so the text must outlive the result.
 */
#include "common/desktop/iconthemeindex.h"

#include "common/desktop/keyfile.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <optional>

namespace tavrin {

namespace {

// The whole number in `text` (digits, an optional sign), or nothing.
std::optional<int> parseInt(QByteArrayView text)
{
    qsizetype at = 0;
    bool negative = false;
    // A lone sign such as "-" or "+" leaves nothing after it and is refused by the next check; an
    // empty text is refused the same way.
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        negative = (text[at++] == '-');
    // Nine digits at most keeps value * 10 + digit below 1,000,000,000, so int never overflows;
    // "1234567890" gives nothing rather than a wrapped number.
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

// Splits at commas and trims each item, dropping empty ones: "a, ,b," gives a and b. Looping while
// at <= size is what reads the item after the last comma; an empty text gives an empty list.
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

// The reading of parseIconThemeIndex() (see there).
void parseIndex(QByteArrayView text, const std::function<bool(QByteArrayView)> &present,
                std::vector<IconThemeDirectory> &directories, std::vector<QByteArrayView> &names,
                QStringList &inherits)
{
    QList<QByteArrayView> listed;
    {
        KeyFileReader<QByteArrayView> lines(text, KeyFileBlanks::AnyWhitespace);
        bool inThemeGroup = false;
        // First pass: the [Icon Theme] group is read until the first other group after it.
        // Directories, ScaledDirectories and every repeated Inherits line all add to the lists.
        while (lines.next()) {
            if (lines.atGroup()) {
                const bool themeGroup = (lines.groupName() == QByteArrayView("Icon Theme"));
                if (inThemeGroup && !themeGroup)
                    break; // the theme group is read
                inThemeGroup = themeGroup;
            } else if (inThemeGroup) {
                const QByteArrayView key = lines.key();
                if (key == "Directories" || key == "ScaledDirectories")
                    listed << splitList(lines.value());
                else if (key == "Inherits")
                    for (const QByteArrayView parent : splitList(lines.value()))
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
        // Asking `present` only for names not yet wanted keeps it to one call per distinct name
        // and keeps the first listed place.
        if (!wanted.contains(name) && present(name)) { // one listed twice counts once
            wanted.insert(name, qsizetype(groups.size()));
            groups.push_back({name, {}});
        }
    }
    // With no wanted directory the second pass would find nothing, so only the parents from
    // Inherits are returned.
    if (groups.empty())
        return;

    // Second pass: a group becomes current only when it is one of the wanted directories and was
    // not seen before.
    KeyFileReader<QByteArrayView> lines(text, KeyFileBlanks::AnyWhitespace);
    Group *current = nullptr;
    while (lines.next()) {
        if (lines.atGroup()) {
            current = nullptr;
            // A header without a closing ']' gives no name and leaves no group current, so the
            // keys under it are ignored.
            if (const std::optional<QByteArrayView> name = lines.groupName()) {
                const auto found = wanted.constFind(*name);
                // The first group of a name counts; a repeated one is skipped.
                if (found != wanted.cend() && !groups[*found].second.seen) {
                    current = &groups[*found].second;
                    current->seen = true;
                }
            }
        } else if (current) {
            const QByteArrayView key = lines.key();
            const QByteArrayView value = lines.value();
            // A later copy of a key replaces the earlier one even when it does not parse: Size=48
            // then Size=x leaves no size, and the directory is dropped below.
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
        IconThemeDirectory d;
        d.path = QString::fromUtf8(name);
        d.size = *group.size;
        // Missing keys fall back: Size=48 alone gives minimum and maximum 48, threshold 2 and
        // scale 1, and a missing or unknown Type gives Threshold.
        d.minSize = group.minSize.value_or(d.size);
        d.maxSize = group.maxSize.value_or(d.size);
        d.threshold = group.threshold.value_or(2);
        // A Scale of zero or below, or one that does not parse, becomes 1.
        d.scale = std::max(1, group.scale.value_or(1));
        if (group.type == "Fixed")
            d.type = IconThemeDirectory::Type::Fixed;
        else if (group.type == "Scalable")
            d.type = IconThemeDirectory::Type::Scalable;
        else
            d.type = IconThemeDirectory::Type::Threshold;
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

} // namespace tavrin
