#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tavrin {

// The two component stream files beside the desk program: each holds one hidden edit control of the
// main window as an object-property stream with the signature "TPF0". Only its "Text" matters.

inline constexpr char kDefaultDeskFileName[] = "tavrindeskdef.DAT"; // Editdefaultdesk
inline constexpr char kLanguageFileName[] = "tavrinlan.dat";        // Editlan
inline constexpr char kBuiltInDefaultDesk[] = "online";
inline constexpr char kBuiltInLanguage[] = "GE";

enum class SettingsEdit
{
    DefaultDesk, // Editdefaultdesk: tavrindeskdef.DAT, 211 bytes with the text "online"
    Language     // Editlan: tavrinlan.dat, 81 bytes with the text "GE"
};

// The stream of the edit with the given text, with the edit's fixed entries. An empty text has no
// "Text" entry. Texts are stored in Windows-1252 (vaString, or vaLString beyond 255 characters); a
// text that Windows-1252 cannot hold is stored as vaWString.
QByteArray settingsStreamBytes(SettingsEdit edit, const QString &text);

// Writes the stream atomically (a temporary file in the same folder, then a rename): a crash leaves
// either the old file or the new one. Returns false when the file could not be written.
bool writeSettingsStream(const QString &path, SettingsEdit edit, const QString &text);

// The "Text" of a stream. nullopt when the data is not a complete stream (the caller keeps its
// built-in value) or holds no "Text" entry. Accepts every value type, any other properties and any
// integer width; never reads past the data.
std::optional<QString> parseSettingsStream(QByteArrayView data);

// The largest settings file that is read (the stream and deskstart.ini): ours hold a few hundred
// bytes, so a larger file is none of ours and is refused before it is read.
inline constexpr qint64 kLargestSettingsFile = 64 * 1024;

// parseSettingsStream() of a file; nullopt also when the file is missing or cannot be read, when the
// path is no regular file (a FIFO is never waited for) or the file is larger than
// kLargestSettingsFile. `tooLarge`, when given, tells whether the file was refused for its size.
std::optional<QString> readSettingsStream(const QString &path, bool *tooLarge = nullptr);

} // namespace tavrin
