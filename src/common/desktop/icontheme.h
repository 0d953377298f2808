#pragma once

#include "common/desktop/iconthemecache.h"
#include "common/desktop/iconthemeindex.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavrin {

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

    // The directories as the theme's index.theme describes them.
    using Directory = IconThemeDirectory;
    using DirectoryType = IconThemeDirectory::Type;

private:
    struct Folder;
    struct Theme;

    void addTheme(const QString &name, int depth);
    QString findInTheme(const Theme &theme, const QString &name, int size) const;

    IconThemeSettings m_settings;
    std::vector<std::unique_ptr<Theme>> m_themes;
    bool m_hasFolder = false;
};

} // namespace tavrin
