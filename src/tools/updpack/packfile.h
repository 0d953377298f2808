#pragma once

#include "common/error/error.h"

#include <QByteArray>
#include <QString>

#include <limits>

namespace tavrin {

// A folder could not be read, a file is too large for the format, or a package is malformed.
class PackError : public Error {
public:
    using Error::Error;
};

// The largest content a package can hold: its sizes are signed 32-bit numbers.
inline constexpr qint64 MaxContentSize = std::numeric_limits<qint32>::max();

// The whole file, as the package builder reads every input: throws PackError when it cannot be
// read or is larger than a package can hold (2 GiB).
QByteArray readPackFile(const QString &path);

} // namespace tavrin
