#pragma once

#include <QString>

#include <optional>

namespace tavrin {

// Turns a package record's file name into a path inside the target folder (which ends in "/").
// Backslashes are folder separators. Returns nothing for a name that would not name a file
// inside the target folder: empty, absolute (also "C:..."), containing a NUL character, leading
// out of the folder with "..", or passing through an existing symbolic link that leaves it.
std::optional<QString> recordPathInTarget(const QString &targetFolder, const QString &fileName);

class TargetFolder;
// The same for an opened target folder: a path whose folders all exist beneath it as real
// folders (no link on the way, as the kernel checks from the folder's descriptor) lies inside
// without resolving anything; only other paths have their deepest existing folder resolved.
std::optional<QString> recordPathInTarget(const TargetFolder &target, const QString &fileName);

} // namespace tavrin
