#pragma once

#include <QByteArrayView>
#include <QString>

namespace tavrin {

// Whether the desk covers all monitors ("Auf allen Bildschirmen") or the primary one alone. It is
// kept in a file of its own, deskscreens.ini in the program folder, with section "Formstart" and
// key "checkscreens_Checked" (TRUE or FALSE), so that the settings files of earlier versions
// (deskstart.ini among them) stay byte for byte as they are. The file is written only when the
// user changes the check box; where it is missing the desk covers all monitors.

inline constexpr char kScreensSettingFileName[] = "deskscreens.ini";

// The value in INI text: TRUE/YES/Y or FALSE/NO/N, names without regard to letter case; `fallback`
// where the key is missing or holds another value.
bool parseAllScreens(QByteArrayView iniText, bool fallback);

// Read from the file in `programDir`; true (all monitors) where it is missing, unreadable, no
// regular file, or too large for a settings file.
bool readAllScreensSetting(const QString &programDir);

// Writes the file (atomically); false when it could not be written.
bool writeAllScreensSetting(const QString &programDir, bool allScreens);

} // namespace tavrin
