/*
 * Renders a Message tree into text. german() and text() share one recursion and differ only in the
 * lookup that turns a key into its pattern. The values are rendered first, depth first, with the
 * same lookup, and fillPlaceholders then puts them into the key's pattern or the fixed pattern.
 */
#include "common/lang/message.h"

#include "common/lang/languagefile.h"

namespace tavrin {

Message::Message(const QString &literal) : m_literal(literal) {}

Message::Message(const MessageKey &key, std::vector<Message> values) : m_key(key), m_values(std::move(values)) {}

Message::Message(const QString &pattern, std::vector<Message> values)
    : m_literal(pattern), m_values(std::move(values))
{
}

template <typename Lookup> QString Message::render(const Lookup &lookup) const
{
    // A plain literal comes back unchanged, so any "%1" it holds is kept.
    if (!m_key && m_values.empty())
        return m_literal;
    QStringList values;
    values.reserve(static_cast<qsizetype>(m_values.size()));
    for (const Message &value : m_values)
        values << value.render(lookup);
    // Example: mssdbopen with the values "C:/d" and "locked" gives "Die Tabelle dbdetails in C:/d
    // kann nicht geöffnet werden: locked".
    return fillPlaceholders(m_key ? lookup(*m_key) : m_literal, values);
}

QString Message::german() const
{
    return render([](const MessageKey &key) { return key.german(); });
}

QString Message::text(const CurrentLanguage &language) const
{
    return render([&language](const MessageKey &key) { return language.GetMessageText(key); });
}

QString fillPlaceholders(const QString &text, const QStringList &values)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only one digit is read: with twelve values, "%12" fills %1 and keeps the "2"; "%0" and
        // numbers past the values stay as written.
        if (c == u'%' && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            const int number = text.at(i + 1).digitValue();
            if (number >= 1 && number <= values.size()) {
                result += values.at(number - 1);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace tavrin
