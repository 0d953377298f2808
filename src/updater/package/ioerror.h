#pragma once

#include "common/error/error.h"

namespace tavrin {

// A file or stream of the package layer could not be opened, read or written. The message is
// the platform's own description.
class IoError : public Error {
public:
    using Error::Error;
};

// Every temporary file name of a folder is taken.
class TemporaryNamesExhausted : public IoError {
public:
    using IoError::IoError;
};

} // namespace tavrin
