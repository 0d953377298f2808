#pragma once

#include "common/error/error.h"

namespace tavrin {

// Base of the updater's own exceptions; each carries the message text that is logged or shown.
class EUpdaterError : public Error {
public:
    using Error::Error;
};

// The package as a whole cannot be applied.
class EUpdateFileError : public EUpdaterError {
public:
    using EUpdaterError::EUpdaterError;
};

// One file record cannot be applied.
class EDifferenceError : public EUpdaterError {
public:
    using EUpdaterError::EUpdaterError;
};

// A file step that cannot be done but does not count as an error.
class EHarmlessDifferenceError : public EDifferenceError {
public:
    using EDifferenceError::EDifferenceError;
};

} // namespace tavrin
