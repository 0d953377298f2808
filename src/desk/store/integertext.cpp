/*
 * Parses signed decimal text into a 32-bit integer, gathering digits in a 64-bit value so that
 * overflow is caught after each digit; empty text, a lone sign or any non-digit yields no value.
 */
#include "desk/store/integertext.h"

#include <limits>

namespace tavrin {

std::optional<qint32> parseInteger(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return std::nullopt;
        value = value * 10 + (u - '0');
        // One past the maximum is let through so that "-2147483648" survives until the sign is
        // applied; "+2147483648" is rejected afterwards.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace tavrin
