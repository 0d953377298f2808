/*
 * Error carries a Message and passes the message's German text to std::runtime_error. text() reads
 * that text back from what(), text(language) asks the Message for the given language, and
 * messageOf recovers a Message from any exception.
 */
#include "common/error/error.h"

namespace tavrin {

Error::Error(const QString &text) : std::runtime_error(text.toStdString()), m_message(text) {}

// Because what() holds the German text, text() without a language gives German.
Error::Error(Message message) : std::runtime_error(message.german().toStdString()), m_message(std::move(message)) {}

QString Error::text() const
{
    return QString::fromUtf8(what());
}

QString Error::text(const CurrentLanguage &language) const
{
    return m_message.text(language);
}

Message messageOf(const std::exception &failure)
{
    if (const auto *error = dynamic_cast<const Error *>(&failure))
        return error->message();
    // For any other exception, its what() becomes the message's fixed text.
    return Message(QString::fromUtf8(failure.what()));
}

} // namespace tavrin
