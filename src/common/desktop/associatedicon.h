#pragma once

#include "common/desktop/icontheme.h"

#include <QFileInfo>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace tavrin {

// Where the icon of a target comes from: an icon file named by a .desktop entry, or else the first
// of the theme's icon names that the theme has. Two targets with the same lookup share one icon.
struct IconLookup {
    QString file;
    QStringList themeNames;

    // One text that tells lookups apart, for sharing icons between targets.
    QString key() const;
};

// The lookup for a target: a .desktop file gives its Icon entry, a folder the folder icon, any other
// path the icon theme's icons for its MIME type (found by content when the file exists, else by its
// name). `info` describes `path`. An empty lookup for an empty path.
IconLookup associatedIconLookup(const QString &path, const QFileInfo &info);

// The icon theme settings Qt uses now (theme, search paths, fallback theme, fallback search paths).
IconThemeSettings currentIconThemeSettings();

// The icon of a lookup, for showing at `size` pixels: its file, or the file `theme` has for the first
// of its names at that size. A null icon when the theme has none of its names. Only when no theme
// folder of `theme` was found (a platform theme that is not a folder of files) does Qt's own theme
// lookup answer instead.
QIcon lookupIcon(const IconLookup &lookup, const IconTheme &theme, int size);

// The icon the desktop associates with a target (the two steps above) for `size` pixels, from the
// current icon theme. A null icon when the theme has none.
QIcon associatedIcon(const QString &path, int size = 32);

// Without a desktop session Qt's icon theme is the bare "hicolor", which has no file-type icons.
// Falls back to an installed full theme (Adwaita) then; leaves a real desktop theme alone.
void ensureIconTheme();

} // namespace tavrin
