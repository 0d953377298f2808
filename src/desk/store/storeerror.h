#pragma once

#include <QString>

#include <stdexcept>

namespace tavrin {

// An error of the desk table: a table that cannot be opened or has the wrong columns, a text that is
// not an integer written into a position, an empty position read as a number, an operation in the
// wrong state. what() is the user-facing text in UTF-8; message() gives it as a QString.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &message);
    QString message() const;
};

} // namespace tavrin
