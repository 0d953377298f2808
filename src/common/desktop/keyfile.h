#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <optional>

namespace tavrin {

// What counts as blank around a key file's lines and values.
enum class KeyFileBlanks
{
    // Spaces and tabs before a line and before a value; a value keeps its end as written, but for
    // the carriage return of a CRLF line end (launcher files).
    SpaceAndTab,
    // Any white space at both ends of a line and of a value (index.theme).
    AnyWhitespace
};

// Reads a key file (the freedesktop desktop entry syntax, which index.theme files share) line by
// line: group headers "[name]" and "key=value" lines. Lines end at '\n'; blank lines, comments
// ('#' first) and lines that are neither a header nor have a key before a '=' are skipped. A key
// is trimmed of the white space its view knows (QStringView: of any script, QByteArrayView:
// ASCII); the blanks before a line and around a value follow `blanks`. Keys are given as written,
// "Name[de]" included, and values as they stand, escapes and all: what they mean is the caller's.
// Any text is read without fault; everything given is a view into the text.
// `View` is QStringView (text already decoded) or QByteArrayView (bytes read as they are).
template <typename View> class KeyFileReader {
public:
    KeyFileReader(View text, KeyFileBlanks blanks) : m_text(text), m_blanks(blanks) {}

    // Moves to the next group header or key line; false at the end of the text.
    bool next();

    bool atGroup() const { return m_atGroup; }
    // At a group header: the name between the brackets of the header trimmed of white space, or
    // nothing when it does not end with ']'.
    std::optional<View> groupName() const;
    // At a key line: its key and value.
    View key() const { return m_key; }
    View value() const { return m_value; }

private:
    View m_text;
    KeyFileBlanks m_blanks;
    qsizetype m_at = 0;
    bool m_atGroup = false;
    View m_line;
    View m_key;
    View m_value;
};

extern template class KeyFileReader<QByteArrayView>;
extern template class KeyFileReader<QStringView>;

} // namespace tavrin
