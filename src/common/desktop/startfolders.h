#pragma once

#include <QString>

namespace tavrin {

// Where the file and folder choosers of the shortcut windows start: at the current path itself
// when it is an existing folder, else at the folder that holds it when that exists, else in the
// user's home folder.
QString chooserStartFolder(const QString &currentPath);

// Where the picture chooser of the background starts: at the folder of the current picture when
// it exists, else in the user's Pictures folder (XDG_PICTURES_DIR) when that exists, else in the
// home folder.
QString pictureChooserStartFolder(const QString &currentPicture);

} // namespace tavrin
