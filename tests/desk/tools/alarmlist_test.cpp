// The one-shot alarm list on a clock that the test moves.
#include "fakeclock.h"

#include "desk/tools/alarmlist.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

// The list's timer needs an event dispatcher even where the test ticks by hand.
class CoreApplicationEnvironment : public ::testing::Environment {
public:
    // The QCoreApplication keeps the argc reference and the argv pointers, so both live in members
    // that outlive m_app, which is declared last and destroyed first.
    void SetUp() override { m_app = std::make_unique<QCoreApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[8] = "test";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};
// Registering at static initialisation creates one application for every test in this binary;
// gtest owns the environment.
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);

// Records the item time each alarm reports, whereas runUntil records the clock time at which an
// alarm fired.
struct Recorder {
    explicit Recorder(AlarmList &list)
    {
        QObject::connect(&list, &AlarmList::alarm, [this](const QDateTime &when) { fired.push_back(when); });
    }
    std::vector<QDateTime> fired;
};

// Ticks every half second of clock time, as the list's timer does, until `until`; returns the
// clock times at which alarms fired.
std::vector<QDateTime> runUntil(FakeClock &clock, AlarmList &list, const QDateTime &until)
{
    std::vector<QDateTime> firedAt;
    // The connection is tied to `context`, so it ends when the function returns and the lambda can
    // no longer touch the destroyed locals.
    QObject context;
    QObject::connect(&list, &AlarmList::alarm, &context,
                     [&](const QDateTime &) { firedAt.push_back(clock.now()); });
    // The clock moves before each check, so the first check falls one tick after the start.
    while (clock.now() < until) {
        clock.set(clock.now().addMSecs(AlarmList::kTickMilliseconds));
        list.check();
    }
    return firedAt;
}

struct ListCase {
    const char *name;
    QDateTime switchedOn;
    std::vector<QDateTime> items;
    QDateTime runUntil;
    std::vector<QDateTime> expectedFiredAt;
};

class AlarmListCases : public testing::TestWithParam<ListCase> {};

TEST_P(AlarmListCases, FireEachItemOnceWithinASecondOfItsTime)
{
    const ListCase &c = GetParam();
    FakeClock clock(c.switchedOn);
    AlarmList list(clock);
    for (const QDateTime &item : c.items)
        list.addOneShot(item);
    list.setActive(true);
    const std::vector<QDateTime> firedAt = runUntil(clock, list, c.runUntil);
    ASSERT_EQ(firedAt.size(), c.expectedFiredAt.size());
    for (std::size_t i = 0; i < firedAt.size(); ++i) {
        // An alarm passes if it fires at or after its expected time and less than a second later.
        const qint64 late = c.expectedFiredAt[i].msecsTo(firedAt[i]);
        EXPECT_TRUE(late >= 0 && late < 1000) << "alarm " << i << " fired " << late << " ms after its time";
    }
    EXPECT_TRUE(list.items().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmListCases,
    testing::Values(
        ListCase{"AtTheMinuteThenNeverAgain", at(1, 7, 29, 10), {at(1, 7, 30)}, at(1, 8, 30), {at(1, 7, 30)}},
        ListCase{"PastItemAtTheFirstCheck", at(1, 8, 0, 0), {at(1, 7, 0)}, at(1, 8, 5), {at(1, 8, 0, 0)}},
        ListCase{"TwoItemsInTheirOrder",
                 at(1, 9, 0),
                 {at(1, 9, 2), at(1, 9, 1)},
                 at(1, 9, 5),
                 {at(1, 9, 1), at(1, 9, 2)}},
        ListCase{"AcrossMidnight", at(1, 23, 59, 30), {at(2, 0, 0, 30)}, at(2, 0, 5), {at(2, 0, 0, 30)}}),
    [](const testing::TestParamInfo<ListCase> &info) { return info.param.name; });

TEST(AlarmList, SwitchedOffChecksNothingAndKeepsItsItems)
{
    FakeClock clock(at(1, 10, 0));
    AlarmList list(clock);
    Recorder recorder(list);
    list.addOneShot(at(1, 10, 1));
    list.setActive(true);
    list.setActive(false);
    clock.set(at(1, 10, 5));
    list.check();
    EXPECT_TRUE(recorder.fired.empty());
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items().front(), at(1, 10, 1));

    list.setActive(true); // the item now lies in the past: it fires at the next check
    list.check();
    EXPECT_EQ(recorder.fired, std::vector<QDateTime>{at(1, 10, 5)});
}

TEST(AlarmList, ComparesAtMostOncePerSecond)
{
    FakeClock clock(at(1, 10, 0));
    AlarmList list(clock);
    Recorder recorder(list);
    list.setActive(true);
    // This check records the comparison at 10:00:00, so the list compares again only at 10:00:01
    // or later.
    list.check(); // compares at 10:00:00
    list.addOneShot(at(1, 10, 0, 0));
    clock.set(at(1, 10, 0, 0).addMSecs(999));
    // At 999 ms the item is due, but under a second has passed since the last comparison, so
    // nothing fires.
    list.check();
    EXPECT_TRUE(recorder.fired.empty());
    clock.set(at(1, 10, 0, 1));
    list.check();
    EXPECT_EQ(recorder.fired.size(), 1u);
}

TEST(AlarmList, AHandlerMaySwitchTheListOffWhileItFires)
{
    FakeClock clock(at(1, 10, 0));
    AlarmList list(clock);
    int fired = 0;
    QObject::connect(&list, &AlarmList::alarm, [&](const QDateTime &) {
        ++fired;
        list.setActive(false);
    });
    list.addOneShot(at(1, 10, 0));
    list.setActive(true);
    // The handler switches the list off while the alarm fires; the item is still removed, and it
    // fires only once.
    list.check();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(list.isActive());
    EXPECT_TRUE(list.items().empty());
}

} // namespace
} // namespace tavrin::test
