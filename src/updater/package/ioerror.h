#pragma once

#include <QString>
#include <stdexcept>

namespace tavrin {

// A file or stream of the package layer could not be opened, read or written. The message is
// the platform's own description, ready to be shown to the user.
class IoError : public std::runtime_error
{
public:
    explicit IoError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

} // namespace tavrin
