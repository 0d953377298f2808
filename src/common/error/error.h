#pragma once

#include <QString>

#include <stdexcept>

namespace tavrin {

// The base of every error this system throws. It carries the text a user may be shown: what()
// gives it in UTF-8 (for logs and standard error), text() as a QString (for windows).
class Error : public std::runtime_error {
public:
    explicit Error(const QString &text);
    QString text() const;
};

} // namespace tavrin
