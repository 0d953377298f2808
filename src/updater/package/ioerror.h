#pragma once

#include <QString>
#include <stdexcept>

namespace tavrin {

// An error whose message is text for the user.
class MessageError : public std::runtime_error {
public:
    explicit MessageError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// A file or stream of the package layer could not be opened, read or written. The message is
// the platform's own description.
class IoError : public MessageError {
public:
    using MessageError::MessageError;
};

} // namespace tavrin
