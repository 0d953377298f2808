#pragma once

#include "common/lang/message.h"

#include <QString>

#include <stdexcept>

namespace tavrin {

class CurrentLanguage;

// The base of every error this system throws. It carries the text a user may be shown: what()
// gives its built-in (German) text in UTF-8 (for logs and standard error), text() the same as a
// QString, text(language) the text in the language in force, for windows.
class Error : public std::runtime_error {
public:
    // A text that reads the same in every language.
    explicit Error(const QString &text);
    // A message of the language files.
    explicit Error(Message message);

    QString text() const;
    QString text(const CurrentLanguage &language) const;
    const Message &message() const { return m_message; }

private:
    Message m_message;
};

// The message of a failure: an Error's own, otherwise the text the exception carries.
Message messageOf(const std::exception &failure);

} // namespace tavrin
