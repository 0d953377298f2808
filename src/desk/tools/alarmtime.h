#pragma once

#include <QString>
#include <QTime>

#include <optional>

namespace tavrin {

// The time of day typed into the alarm window's time field, whose mask is two hour digits (the
// first may be left blank), the separator ":" and two minute digits; blanks show as "_" and the
// separator is part of the text. Accepts "7:30", " 7:30", "_7:30", "7_:30", "07:30"; refuses an
// hour or minute left blank, an hour above 23 or a minute above 59. Seconds are zero.
std::optional<QTime> parseAlarmTime(const QString &text);

} // namespace tavrin
