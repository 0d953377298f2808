#pragma once

#include "common/error/error.h"

namespace tavrin {

// An error of the desk table: a table that cannot be opened or has the wrong columns, a text that is
// not an integer written into a position, an empty position read as a number, an operation in the
// wrong state.
class StoreError : public Error {
public:
    using Error::Error;
};

} // namespace tavrin
