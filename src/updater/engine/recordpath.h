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

// The one check of a package record's name before anything is done with it.
enum class RecordNameFault
{
    None,
    ControlCharacter, // a character that could forge log lines or cut the name short
    OutsideTarget,    // not a path inside the target folder (see recordPathInTarget)
    ReservedName,     // one of its folders or the name itself is the journal or the lock file
};
struct CheckedRecordName {
    RecordNameFault fault = RecordNameFault::None;
    QString path; // the full path inside the target folder when there is no fault
};
// Checks in this order: control characters, the path inside the target, reserved names.
CheckedRecordName checkRecordName(const TargetFolder &target, const QString &name);

// True when the name holds a control character (a line break, a NUL, ...), a line or paragraph
// separator or a bidirectional control (which can make a name read as another in a log).
bool holdsControlCharacter(const QString &name);
// True when one of the name's folders or the name itself is the updater's journal or lock file.
bool namesReservedFile(const QString &name);

} // namespace tavrin
