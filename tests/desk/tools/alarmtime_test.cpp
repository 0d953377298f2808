// The time field of the alarm window: what a valid time of day is.
#include "desk/tools/alarmtime.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Each case is a field text as the mask shows it and the time parseAlarmTime must give, or nullopt
// where it must refuse.
struct TimeCase {
    const char16_t *text;
    std::optional<QTime> expected;
};

TEST(AlarmTime, ReadsTheMaskedTextOrRefusesIt)
{
    // A blank or underscore beside one hour digit still reads as that hour ("_7:30", "7_:30" give
    // 7:30). A blank minute digit, a blank hour, 24:00, 12:60, a missing colon, a letter, or a
    // part with three digits are all refused.
    const TimeCase cases[] = {
        {u"07:30", QTime(7, 30)},  {u" 7:30", QTime(7, 30)},  {u"_7:30", QTime(7, 30)},
        {u"7_:30", QTime(7, 30)},  {u"7:30", QTime(7, 30)},   {u"00:00", QTime(0, 0)},
        {u"23:59", QTime(23, 59)}, {u"  :  ", std::nullopt},  {u"__:__", std::nullopt},
        {u"", std::nullopt},       {u"25:00", std::nullopt},  {u"24:00", std::nullopt},
        {u"12:60", std::nullopt},  {u"12:5_", std::nullopt},  {u"12: 5", std::nullopt},
        {u"  :30", std::nullopt},  {u"1230", std::nullopt},   {u"1a:30", std::nullopt},
        {u"123:30", std::nullopt}, {u"12:300", std::nullopt},
    };
    for (const TimeCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // The quoted text after the check names the case that failed.
        EXPECT_EQ(parseAlarmTime(text), c.expected) << '"' << text.toStdString() << '"';
    }
}

} // namespace
} // namespace tavrin
