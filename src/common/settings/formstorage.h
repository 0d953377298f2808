#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tavrin {

// deskstart.ini, the form storage of the settings window: section "Formstart" with "FormVersion"
// ("0") and "checkstart_Checked" ("TRUE" or "FALSE"), whether the settings window shows at start.

inline constexpr char kFormStartFileName[] = "deskstart.ini";

// The stored value of checkstart_Checked in INI text: TRUE/YES/Y or FALSE/NO/N, section and key
// names without regard to letter case. nullopt when the key is missing or holds another value.
std::optional<bool> parseCheckstart(QByteArrayView iniText);

// The check box state read from the file; `current` when the file or the key is missing, when the
// path is no regular file (a FIFO is never waited for) or the file is larger than
// kLargestSettingsFile. `tooLarge`, when given, tells whether the file was refused for its size.
bool readCheckstart(const QString &iniPath, bool current, bool *tooLarge = nullptr);

// Writes FormVersion and checkstart_Checked into the file, keeping its other sections and keys;
// atomic (temporary file, then rename). Returns false when the file could not be written.
bool writeCheckstart(const QString &iniPath, bool checked);

// The INI text writeCheckstart() writes, given the file's current text (empty for a new file).
QByteArray checkstartIniText(QByteArrayView existing, bool checked);

} // namespace tavrin
