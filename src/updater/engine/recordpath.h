#pragma once

#include <QString>

#include <optional>

namespace tavrin {

// Turns a package record's file name into a path inside the target folder (which ends in "/").
// Backslashes are folder separators. Returns nothing for a name that would not name a file
// inside the target folder: empty, absolute (also "C:..."), containing a NUL character, leading
// out of the folder with "..", or passing through an existing symbolic link that leaves it.
std::optional<QString> recordPathInTarget(const QString &targetFolder, const QString &fileName);

} // namespace tavrin
