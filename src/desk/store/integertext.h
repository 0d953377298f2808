#pragma once

#include <QString>

#include <optional>

namespace tavrin {

// A 32-bit signed integer written as decimal text with an optional sign and nothing else (no
// blanks, no other base): the form of stored positions and of decimal colour values.
std::optional<qint32> parseInteger(const QString &text);

} // namespace tavrin
