#pragma once

#include <QIcon>
#include <QString>

namespace tavrin {

// The icon the desktop associates with a target: a .desktop file gives its Icon entry, a folder
// the folder icon, any other path the icon theme's icon for its MIME type (found by content when
// the file exists, else by its name). A null icon when the theme has none.
QIcon associatedIcon(const QString &path);

// Without a desktop session Qt's icon theme is the bare "hicolor", which has no file-type icons.
// Falls back to an installed full theme (Adwaita) then; leaves a real desktop theme alone.
void ensureIconTheme();

} // namespace tavrin
