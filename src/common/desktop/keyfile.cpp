/*
 * Implements KeyFileReader with helpers that compare characters of either view type as char16_t,
 * so one template serves raw bytes and decoded text. next() moves a cursor line by line and stores
 * the current header line, or key and value, for the accessors to return.
 */
#include "common/desktop/keyfile.h"

namespace tavrin {

namespace {

// Bytes go through unsigned char, so bytes of 0x80 and above map to 0-255 instead of wrapped
// values near 0xFFFF.
char16_t code(char c)
{
    return static_cast<unsigned char>(c);
}

char16_t code(QChar c)
{
    return c.unicode();
}

template <typename View> bool isSpaceOrTab(View view, qsizetype at)
{
    return code(view[at]) == u' ' || code(view[at]) == u'\t';
}

template <typename View> View withoutLeadingSpacesAndTabs(View view)
{
    qsizetype at = 0;
    while (at < view.size() && isSpaceOrTab(view, at))
        ++at;
    return view.sliced(at);
}

template <typename View> qsizetype find(View view, char16_t c, qsizetype from)
{
    for (qsizetype at = from; at < view.size(); ++at)
        if (code(view[at]) == c)
            return at;
    return -1;
}

} // namespace

template <typename View> bool KeyFileReader<View>::next()
{
    while (m_at < m_text.size()) {
        qsizetype end = find(m_text, u'\n', m_at);
        if (end < 0)
            end = m_text.size();
        View line = m_text.sliced(m_at, end - m_at);
        // Moves past the '\n'; for a last line without one this becomes size + 1, which ends the
        // loop on the next call.
        m_at = end + 1;

        // In SpaceAndTab mode only one final '\r' and the leading spaces and tabs are removed;
        // trailing blanks stay on the line.
        if (m_blanks == KeyFileBlanks::SpaceAndTab) {
            if (!line.isEmpty() && code(line.back()) == u'\r')
                line.chop(1);
            line = withoutLeadingSpacesAndTabs(line);
        } else {
            line = line.trimmed();
        }
        if (line.isEmpty() || code(line.front()) == u'#')
            continue;
        if (code(line.front()) == u'[') {
            m_atGroup = true;
            m_line = line;
            return true;
        }
        const qsizetype equals = find(line, u'=', 0);
        // Without '=' find() gives -1, and a line starting with '=' gives 0; neither has a key, so
        // both are skipped.
        if (equals <= 0)
            continue;
        const View key = line.first(equals).trimmed();
        if (key.isEmpty())
            continue;
        const View value = line.sliced(equals + 1);
        m_atGroup = false;
        m_key = key;
        m_value =
            m_blanks == KeyFileBlanks::SpaceAndTab ? withoutLeadingSpacesAndTabs(value) : value.trimmed();
        return true;
    }
    return false;
}

template <typename View> std::optional<View> KeyFileReader<View>::groupName() const
{
    if (!m_atGroup)
        return std::nullopt;
    // Trimmed here because in SpaceAndTab mode the stored line may keep trailing blanks: "[a]  "
    // gives "a", and "[]" gives an empty name.
    const View header = m_line.trimmed();
    if (header.size() < 2 || code(header.back()) != u']')
        return std::nullopt;
    return header.sliced(1, header.size() - 2);
}

// Only these two view types are built here, matching the extern template declarations in the
// header.
template class KeyFileReader<QByteArrayView>;
template class KeyFileReader<QStringView>;

} // namespace tavrin
