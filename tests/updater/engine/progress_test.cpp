/*
 * Checks how Progress turns counts into whole percentages for a ProgressView, and when it lets
 * pending events through, using a view that records each percent it is shown and counts its event
 * rounds.
 */
#include "updater/engine/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

struct RecordingView : ProgressView {
    std::vector<int> overall;
    std::vector<int> current;
    int eventRounds = 0;
    void setProgressVisible(bool) override {}
    void showOverallPercent(int percent) override { overall.push_back(percent); }
    void showCurrentPercent(int percent) override { current.push_back(percent); }
    void showCurrentFileName(const QString &) override {}
    void processPendingEvents() override { ++eventRounds; }
};

TEST(Progress, PercentagesRoundToTheNearestWholeNumber)
{
    struct Case {
        qint64 part, whole;
        int percent;
    };
    // Halves round up: 1/200 is 0.5 and shows as 1, while 1/201 gives 0. Counts past 32 bits, as
    // in 3000000000 of 6000000000, still give 50.
    for (const Case &c : {Case{1, 3, 33}, Case{2, 3, 67}, Case{1, 200, 1}, Case{1, 201, 0}, Case{5, 5, 100},
                          Case{0, 7, 0}, Case{3000000000LL, 6000000000LL, 50}})
        EXPECT_EQ(Progress::percentOf(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
}

TEST(Progress, TotalsResetTheirCountersAndZeroTotalsShowNothing)
{
    RecordingView view;
    Progress progress;
    progress.setView(&view);
    progress.setTotal(200);
    progress.setCurrentTotal(50);
    progress.setCurrentCompleted(25);
    progress.setCompleted(150);
    // Each new total first shows 0. Then 25 of 50 gives 50, and 150 of 200 gives 75.
    EXPECT_EQ(view.overall, (std::vector<int>{0, 75}));
    EXPECT_EQ(view.current, (std::vector<int>{0, 50}));

    progress.setCurrentTotal(0);
    EXPECT_EQ(progress.currentCompleted(), 0);
    progress.setCurrentCompleted(10);
    EXPECT_EQ(view.current.size(), 2u) << "a current total of 0 shows no percentage";
    progress.setTotal(10);
    EXPECT_EQ(progress.completed(), 0);
    // The five rounds come from both setCurrentTotal calls, both setCurrentCompleted calls and
    // setCompleted. Neither setTotal call lets events through.
    EXPECT_EQ(view.eventRounds, 5) << "every write except the total lets events through";
}

} // namespace
} // namespace tavrin
