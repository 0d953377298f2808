#pragma once

#include "common/lang/messagekeys.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavrin {

class CurrentLanguage;

// A text for the user that is told in the language in force when it is shown, not when it is
// made: a message key of section "Misc" whose %1, %2, ... take values, each a literal (a path, a
// number, a reason given by a library) or a message of its own. A message without a key is a
// literal that reads the same in every language; a fixed pattern (a text that must stay as it
// stands in every language) may still take values that are messages.
class Message {
public:
    // A literal; implicit, so that values can be written as plain texts.
    Message(const QString &literal); // NOLINT(google-explicit-constructor)
    explicit Message(const MessageKey &key, std::vector<Message> values = {});
    // A fixed pattern whose %1, %2, ... take values. Without values the pattern is a literal and
    // keeps any "%1" it holds.
    Message(const QString &pattern, std::vector<Message> values);

    // The built-in text: the keys' German texts.
    QString german() const;
    // The text in the current language, each key read through GetMessageText.
    QString text(const CurrentLanguage &language) const;

    // The key, for tests and callers that tell messages apart; nothing for a literal.
    std::optional<MessageKey> key() const { return m_key; }

private:
    template <typename Lookup> QString render(const Lookup &lookup) const;

    std::optional<MessageKey> m_key;
    QString m_literal;
    std::vector<Message> m_values;
};

// Puts values[i] in place of each %<i+1> of text in one pass, so that a value holding "%1" is
// never filled itself. Markers without a value stay as they are.
QString fillPlaceholders(const QString &text, const QStringList &values);

} // namespace tavrin
