// Alarm windows on a clock that the test moves: arming, ringing once, switching off, several
// windows, refused times.
#include "toolsfixture.h"

#include "common/ui/accelerators.h"
#include "common/ui/helpbutton.h"
#include "common/ui/qapplication_environment.h"
#include "desk/tools/alarmlist.h"
#include "desk/tools/formalarm.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tavrin::test {
namespace {

// Alarm windows run on the fixture's fake clock and counting bell, so no real time passes and no
// sound is made.
class AlarmWindows : public ToolsFixture {
protected:
    Formalarm *newWindow()
    {
        // Each Alarm1Click adds a window, and the newest one is the last in alarmWindows.
        tools->Alarm1Click();
        return tools->alarmWindows().back();
    }
    // Types a time and clicks "Alarm aktivieren".
    void arm(Formalarm *window, const QString &time)
    {
        // Setting the text counts as a change, which enables the button. The assert stops a case
        // whose click would otherwise do nothing.
        window->editzeit->setText(time);
        ASSERT_TRUE(window->btnalarmein->isEnabled());
        QTest::mouseClick(window->btnalarmein, Qt::LeftButton);
    }
    // Moves the clock in half seconds up to `until`, ticking every alarm list as its timer would,
    // and notes the clock time of each ring per window.
    std::map<Formalarm *, std::vector<QDateTime>> runUntil(const QDateTime &until)
    {
        std::map<Formalarm *, std::vector<QDateTime>> rings;
        // heard is the ring count already accounted for. A ring that appears after one window's
        // check is put down to that window.
        std::size_t heard = bell.rings.size();
        while (clock.now() < until) {
            // The clock moves by one list tick at a time, so a ring is noted at most one tick
            // after its set time.
            clock.set(clock.now().addMSecs(AlarmList::kTickMilliseconds));
            for (Formalarm *window : tools->alarmWindows()) {
                // check() does the work of the list's timer directly on the moved clock.
                window->JvAlarms1->check();
                if (bell.rings.size() != heard) {
                    rings[window].push_back(clock.now());
                    heard = bell.rings.size();
                }
            }
        }
        return rings;
    }
};

TEST_F(AlarmWindows, ANewWindowShowsTheClockAndWaitsForATime)
{
    Formalarm *window = newWindow();
    EXPECT_EQ(window->objectName(), QStringLiteral("Formalarm"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // The client area is 340×172 inside a window that is 6 pixels larger each way.
    EXPECT_EQ(window->clientArea()->size(), QSize(340, 172));
    EXPECT_EQ(window->size(), QSize(346, 178));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavrin Desktop - Alarm"));
    EXPECT_EQ(window->Label1->text(), QStringLiteral("07:29:10"));
    // Until a time is typed, the mask shows its blanks as underscores.
    EXPECT_EQ(window->editzeit->displayText(), QStringLiteral("__:__"));
    EXPECT_EQ(window->Editname->text(), QStringLiteral("Alarm"));
    EXPECT_FALSE(window->btnalarmein->isEnabled());
    EXPECT_EQ(window->btnalarmein->text(), QStringLiteral("Alarm aktivieren"));
    EXPECT_EQ(window->LMDShapeButton2->text(), QStringLiteral("Alarm abschalten"));
    // The clock display runs from the start, while the alarm list stays off until a time is armed.
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_FALSE(window->JvAlarms1->isActive());

    // Timer1Timer reads the fake clock, so five seconds on the label goes from 07:29:10 to
    // 07:29:15.
    clock.advanceSeconds(5);
    window->Timer1Timer();
    EXPECT_EQ(window->Label1->text(), QStringLiteral("07:29:15"));
}

TEST_F(AlarmWindows, TypingIntoTheMaskEnablesArmingAndTheFirstHourDigitMayStayBlank)
{
    Formalarm *window = newWindow();
    window->editzeit->setFocus();
    // With the cursor past the first hour digit, "730" fills the mask as _7:30, which is taken as
    // 7:30.
    window->editzeit->setCursorPosition(1);
    QTest::keyClicks(window->editzeit, QStringLiteral("730"));
    EXPECT_EQ(window->editzeit->displayText(), QStringLiteral("_7:30"));
    EXPECT_TRUE(window->btnalarmein->isEnabled());
    QTest::mouseClick(window->btnalarmein, Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(window->JvAlarms1->items().size(), 1u);
    // The one armed item is 7:30 on day 1, the day of the fake clock.
    EXPECT_EQ(window->JvAlarms1->items().front(), at(1, 7, 30));
}

struct ArmCase {
    const char *name;
    QDateTime created;
    QDateTime armed;
    const char16_t *time;
    QDateTime expected; // when it rings
};

class AlarmRings : public AlarmWindows, public testing::WithParamInterface<ArmCase> {};

TEST_P(AlarmRings, OnceWithinASecondOfItsTimeAndThenNeverAgain)
{
    const ArmCase &c = GetParam();
    // Creation and arming get their own clock times, because the day of arming decides the date of
    // the ring.
    clock.set(c.created);
    Formalarm *window = newWindow();
    clock.set(c.armed);
    arm(window, QString::fromUtf16(c.time));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->Timer1->isActive()); // the clock runs on while the window is hidden

    // The clock runs on an hour past the expected time, so any second ring would show.
    const auto rings = runUntil(c.expected.addSecs(3600));
    ASSERT_EQ(rings.count(window), 1u);
    ASSERT_EQ(rings.at(window).size(), 1u);
    // late is the delay in milliseconds. With half-second ticks it must fall within [0, 1000).
    const qint64 late = c.expected.msecsTo(rings.at(window).front());
    EXPECT_TRUE(late >= 0 && late < 1000) << late << " ms late";
    // Across the whole run, the bell is asked once to ring twice.
    EXPECT_EQ(bell.rings, std::vector<int>{2});
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->JvAlarms1->isActive());
}

// In PastTimeAtTheNextCheck, 08:00 is armed at 08:15:20, so it rings at the first tick, 500 ms
// later. JustBeforeMidnight rings at 23:59 on the same day. Each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmRings,
    testing::Values(
        ArmCase{"AtTheMinute", at(1, 7, 0), at(1, 7, 29, 10), u" 7:30", at(1, 7, 30)},
        ArmCase{"TwoHourDigits", at(1, 7, 0), at(1, 7, 29, 10), u"07:30", at(1, 7, 30)},
        ArmCase{"PastTimeAtTheNextCheck", at(1, 8, 0), at(1, 8, 15, 20), u"08:00", at(1, 8, 15, 20)},
        // Created before midnight, armed after it: rings at the time on the day of arming.
        ArmCase{"MidnightBetweenCreationAndArming", at(1, 23, 50), at(2, 0, 10), u"00:30", at(2, 0, 30)},
        ArmCase{"JustBeforeMidnight", at(1, 23, 0), at(1, 23, 58, 30), u"23:59", at(1, 23, 59)}),
    [](const testing::TestParamInfo<ArmCase> &info) { return info.param.name; });

TEST_F(AlarmWindows, TwoWindowsKeepTheirOwnAlarms)
{
    clock.set(at(1, 9, 0, 30));
    Formalarm *first = newWindow();
    Formalarm *second = newWindow();
    // The windows are armed in the reverse order of their times, yet each ring is put down to its
    // own window, at minute 1 and minute 3.
    arm(first, QStringLiteral("09:03"));
    arm(second, QStringLiteral("09:01"));
    const auto rings = runUntil(at(1, 9, 10));
    ASSERT_EQ(rings.count(first), 1u);
    ASSERT_EQ(rings.count(second), 1u);
    ASSERT_EQ(rings.at(first).size(), 1u);
    ASSERT_EQ(rings.at(second).size(), 1u);
    EXPECT_EQ(rings.at(second).front().time().minute(), 1);
    EXPECT_EQ(rings.at(first).front().time().minute(), 3);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
}

TEST_F(AlarmWindows, SwitchingOffARingingWindowStopsItsClockAndHidesIt)
{
    Formalarm *window = newWindow();
    arm(window, QStringLiteral("07:30"));
    // Running to 07:30:02 gives the 07:30 alarm its ring, which shows the window again.
    runUntil(at(1, 7, 30, 2));
    ASSERT_TRUE(window->isVisible());
    // Showing again disabled arming until a time is typed.
    EXPECT_FALSE(window->btnalarmein->isEnabled());
    // Switching off stops both the clock timer and the alarm list. Running on to 08:00 then adds
    // no second ring.
    QTest::mouseClick(window->LMDShapeButton2, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_FALSE(window->JvAlarms1->isActive());
    runUntil(at(1, 8, 0));
    EXPECT_EQ(bell.rings.size(), 1u);

    // "Alarm" again: a fresh window that waits for a time.
    Formalarm *fresh = newWindow();
    // The window that was switched off stays in alarmWindows, so there are two.
    EXPECT_NE(fresh, window);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_FALSE(fresh->btnalarmein->isEnabled());
    EXPECT_EQ(tools->alarmWindows().size(), 2u);
}

TEST_F(AlarmWindows, InvalidTimesAreReportedAndTheWindowStaysUsable)
{
    Formalarm *window = newWindow();
    for (const QString &time : {QStringLiteral("  :  "), QStringLiteral("25:00"), QStringLiteral("12:6")}) {
        errors.clear();
        // Setting "1" first makes sure the text changes, so the button is enabled even for the
        // blank mask.
        window->editzeit->setText(QStringLiteral("1")); // typed and deleted again: arming is enabled
        window->editzeit->setText(time);
        QTest::mouseClick(window->btnalarmein, Qt::LeftButton);
        // Each refused time gives exactly one message, which quotes the field as it is displayed.
        ASSERT_EQ(errors.size(), 1) << time.toStdString();
        EXPECT_TRUE(errors.front().contains(QStringLiteral("keine gültige Uhrzeit")))
            << errors.front().toStdString();
        EXPECT_TRUE(errors.front().contains(window->editzeit->displayText())) << errors.front().toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->JvAlarms1->isActive());
        // A refused time adds no item and leaves the list off and the window open.
        EXPECT_TRUE(window->JvAlarms1->items().empty());
    }
    errors.clear();
    // After three refusals the same window still arms normally.
    arm(window, QStringLiteral("07:45"));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->JvAlarms1->isActive());
}

TEST_F(AlarmWindows, ClosingAnAlarmWindowSwitchesItsAlarmOff)
{
    Formalarm *window = newWindow();
    // The item is added and switched on directly, without the arm button, so only closing switches
    // it off.
    window->JvAlarms1->addOneShot(at(1, 8, 0));
    window->JvAlarms1->setActive(true);
    window->close();
    EXPECT_FALSE(window->JvAlarms1->isActive());
}

TEST_F(AlarmWindows, FurtherWindowsAreNamedWithACounterAndKeepTheBuiltInTexts)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/English.ini"),
                            dir.filePath(QStringLiteral("English.ini"))));
    // Only the first window takes the English texts. The later windows are named with the counters
    // _1 and _2 and keep their built-in German texts.
    app->Editlan = QStringLiteral("EN");
    Formalarm *first = newWindow();
    Formalarm *second = newWindow();
    Formalarm *third = newWindow();
    EXPECT_EQ(first->objectName(), QStringLiteral("Formalarm"));
    EXPECT_EQ(second->objectName(), QStringLiteral("Formalarm_1"));
    EXPECT_EQ(third->objectName(), QStringLiteral("Formalarm_2"));
    // withoutAccelerator drops the accelerator mark before the texts are compared.
    EXPECT_EQ(withoutAccelerator(first->btnalarmein->text()), QStringLiteral("Set alarm"));
    EXPECT_EQ(withoutAccelerator(second->btnalarmein->text()), QStringLiteral("Alarm aktivieren"));
    EXPECT_EQ(third->Label2->text(), QStringLiteral("Wann ?"));
}

TEST_F(AlarmWindows, TheHelpButtonAsksForContext900)
{
    Formalarm *window = newWindow();
    EXPECT_EQ(window->SpeedButton1->objectName(), QStringLiteral("SpeedButton1"));
    EXPECT_EQ(window->SpeedButton1->toolTip(), QStringLiteral("Hilfe"));
    // Clicking the help button asks once for help context 900.
    QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(help.requests(), std::vector<int>{900});
}

} // namespace
} // namespace tavrin::test
