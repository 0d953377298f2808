/*
 * Parses the masked time field by splitting it at its first colon and checking the digits on each
 * side once blanks are dropped.
 */
#include "desk/tools/alarmtime.h"

namespace tavrin {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'_';
}

// The digits of one field with its blanks removed; nullopt when anything else is in it.
std::optional<QString> digitsOf(QStringView field)
{
    QString digits;
    for (const QChar c : field) {
        if (isBlank(c))
            continue;
        if (c < u'0' || c > u'9')
            return std::nullopt;
        digits += c;
    }
    return digits;
}

} // namespace

std::optional<QTime> parseAlarmTime(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    // The colon must sit at index 0 to 2, with at most two characters after it: "7:30" has its
    // colon at 1 and two characters after it.
    if (colon < 0 || colon > 2 || text.size() - colon - 1 > 2)
        return std::nullopt;
    const std::optional<QString> hour = digitsOf(QStringView(text).left(colon));
    const std::optional<QString> minute = digitsOf(QStringView(text).mid(colon + 1));
    // The hour needs at least one digit and the minute exactly two, so "7:3_" is refused.
    if (!hour || !minute || hour->isEmpty() || minute->size() != 2)
        return std::nullopt;
    const int h = hour->toInt();
    const int m = minute->toInt();
    if (h > 23 || m > 59)
        return std::nullopt;
    return QTime(h, m);
}

} // namespace tavrin
