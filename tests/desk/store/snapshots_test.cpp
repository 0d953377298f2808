/*
 * Tests the snapshot store. The keeping rule is tested as a plain function, snapshotsToKeep over a
 * list of times and a "now". Every other test builds a SnapshotStore on a temporary data folder
 * whose clock is the fixture's `clock` field, so a test moves time by assigning to it. The tests
 * cover sharing a snapshot among changes within a minute, labels, pruning on take, restoring over
 * differing tables, and the begin, write, finished sequence of a pending snapshot. They also cover
 * failures and the removal of temporary leftovers. Tables are written with storefixture's
 * writeTable and compared record by record with readRecords.
 */
#include "desk/store/snapshots.h"

#include "storefixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <exception>
#include <thread>

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Day 1 is the fixed base date and day n falls n-1 days after it; with no hour given the time is
// 12:00, so noon(40, 23) is 23:00 of day 40.
QDateTime noon(int day, int hour = 12, int minute = 0, int second = 0)
{
    // Times in local time, as the keeping rule counts days.
    return QDateTime(QDate(2026, 3, 1).addDays(day - 1), QTime(hour, minute, second));
}

// Each test starts from a data folder holding a table of two desks, "Arbeit" and "Spiele", which
// later steps may overwrite.
class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeTable(data(), {{"Arbeit"}, {"Spiele"}});
    }
    QString data() const { return dir.filePath("data"); }
    // The lambda captures `this` and returns `clock` when called, so assigning a new value to
    // `clock` after the store is built still moves the store's time.
    SnapshotStore store() { return SnapshotStore(data(), [this] { return clock; }); }
    QStringList snapshotFolderEntries() const
    {
        // QDir::Hidden is needed so that dot-named temporary files, such as those in the leftovers
        // test, show up in the count.
        return QDir(dir.filePath("data/snapshots")).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    // Tests that do not set the clock start at 12:00 of day 1.
    QDateTime clock = noon(1);
};

// `count` snapshots a minute apart on `day`, newest last.
std::vector<QDateTime> burst(int day, int count)
{
    // For example, burst(40, 50) gives 12:00, 12:01, …, 12:49 of day 40.
    std::vector<QDateTime> times;
    for (int i = 0; i < count; ++i)
        times.push_back(noon(day, 12).addSecs(60 * i));
    return times;
}

TEST(SnapshotKeepingRule, TableOfCases)
{
    // Only the leading extraKept.size() results are compared case by case; every result after them
    // must be kept.
    struct Case {
        const char *name;
        std::vector<QDateTime> times; // the extra ones first, then fifty of today
        QDateTime now;
        std::vector<bool> extraKept;  // for the extra ones
    };
    // The fifty are 12:00 to 12:49 of day 40, always newer than the extras, so they fill the
    // "newest fifty" and leave the extras to the per-day rule.
    auto withFifty = [](std::vector<QDateTime> extra) {
        const std::vector<QDateTime> fifty = burst(40, 50);
        extra.insert(extra.end(), fifty.begin(), fifty.end());
        return extra;
    };
    // Every case except the last is judged at 23:00 of day 40. Day 11 lies 29 days back, so its
    // 9:00 (the newest of that day) stays and its 8:00 goes. Day 10 lies 30 days back and keeps
    // nothing. The 1:00 and 2:00 of day 40 are older than the fifty, and their day's newest is
    // already among the fifty, so both go. The last case has no fifty: a lone time a day after
    // "now" is kept.
    const std::vector<Case> cases = {
        {"nothing beyond the fifty", withFifty({}), noon(40, 23), {}},
        {"a day 29 days ago keeps its newest", withFifty({noon(11, 8), noon(11, 9)}), noon(40, 23), {false, true}},
        {"a day 30 days ago keeps none", withFifty({noon(10, 9)}), noon(40, 23), {false}},
        {"earlier ones of today beyond fifty go", withFifty({noon(40, 1), noon(40, 2)}), noon(40, 23), {false, false}},
        {"one snapshot per day for a week", withFifty({noon(33), noon(34), noon(35), noon(36), noon(37), noon(38), noon(39)}),
         noon(40, 23), {true, true, true, true, true, true, true}},
        {"a time in the future counts among the newest", {noon(41)}, noon(40), {true}},
    };
    for (const Case &c : cases) {
        const std::vector<bool> keep = snapshotsToKeep(c.times, c.now);
        ASSERT_EQ(keep.size(), c.times.size()) << c.name;
        for (std::size_t i = 0; i < c.extraKept.size(); ++i)
            EXPECT_EQ(keep[i], c.extraKept[i]) << c.name << " #" << i;
        for (std::size_t i = c.extraKept.size(); i < keep.size(); ++i)
            EXPECT_TRUE(keep[i]) << c.name << " (one of the newest fifty) #" << i;
    }
}

TEST(SnapshotKeepingRule, SimulatedMonthKeepsNewestFiftyAndOnePerDay)
{
    // Forty days, a snapshot every two hours: 480 snapshots.
    std::vector<QDateTime> times;
    for (int day = 1; day <= 40; ++day)
        for (int hour = 0; hour < 24; hour += 2)
            times.push_back(noon(day, hour, 30));
    const QDateTime now = noon(40, 23);
    // There are 12 snapshots a day, at 0:30, 2:30, …, 22:30.
    const std::vector<bool> keep = snapshotsToKeep(times, now);

    int kept = 0;
    // Tallies the kept snapshots per local date, to check the one-per-day part of the rule.
    std::map<QDate, int> keptPerDay;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!keep[i])
            continue;
        ++kept;
        ++keptPerDay[times[i].date()];
    }
    // The newest 50 are the last 50 times: days 40 to 37 whole (48) and two of day 36.
    for (std::size_t i = times.size() - 50; i < times.size(); ++i)
        EXPECT_TRUE(keep[i]) << times[i].toString().toStdString();
    // Days 11..35 keep one each (their newest, 22:30); days 1..10 are older than thirty days.
    for (int day = 11; day <= 35; ++day) {
        EXPECT_EQ(keptPerDay[noon(day).date()], 1) << day;
        const auto newest = std::find(times.begin(), times.end(), noon(day, 22, 30)) - times.begin();
        EXPECT_TRUE(keep[newest]) << day;
    }
    for (int day = 1; day <= 10; ++day)
        EXPECT_EQ(keptPerDay.count(noon(day).date()), 0u) << day;
    // That is the fifty newest plus one each for days 11 to 35. Day 36's newest, 22:30, is already
    // among the fifty, so it adds none.
    EXPECT_EQ(kept, 50 + 25);
}

TEST_F(SnapshotTest, ChangesWithinAMinuteShareOneSnapshot)
{
    struct Step {
        int secondsLater; // since the step before
        bool force;
        bool taken;
    };
    // The first change takes one; the next ones within a minute of the newest do not; a restore
    // (forced) always does; a minute after the newest, the next change takes one again.
    const std::vector<Step> steps = {{0, false, true},  {10, false, false}, {49, false, false},
                                     {1, false, true},  {59, false, false}, {0, true, true},
                                     {30, false, false}, {30, false, true}};
    SnapshotStore snapshots = store();
    int expected = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        clock = clock.addSecs(steps[i].secondsLater);
        // take() returns whether a snapshot was actually written; the third argument forces one
        // even within the minute.
        EXPECT_EQ(snapshots.take(msg::msssnapdelete.name(), {"Arbeit"}, steps[i].force), steps[i].taken) << i;
        expected += steps[i].taken ? 1 : 0;
        // The list must grow only on the steps that report a snapshot taken.
        EXPECT_EQ(int(snapshots.list().size()), expected) << i;
    }
}

TEST_F(SnapshotTest, LabelTimeAndDeskCountLiveInTheSnapshot)
{
    SnapshotStore snapshots = store();
    ASSERT_TRUE(snapshots.take(msg::msssnapdelete.name(), {"Arbeit"}));
    writeTable(data(), {{"Eins"}, {"Zwei"}, {"Drei"}});
    clock = clock.addSecs(3600);
    // The second snapshot is taken an hour later with a three-desk table, so the two differ in
    // time, desk count and label arguments.
    ASSERT_TRUE(snapshots.take(msg::msssnapshortdel.name(), {"Mail", "Eins"}));

    const std::vector<SnapshotInfo> list = snapshots.list();
    ASSERT_EQ(list.size(), 2u);
    // list() gives times in UTC, so the local clock is converted before comparing.
    EXPECT_EQ(list[0].time, clock.toUTC()); // newest first
    EXPECT_EQ(list[0].deskCount, 3);
    // The label is built from the message key given to take() with its arguments filled in.
    EXPECT_EQ(list[0].label().german(), QString("vor dem Löschen der Verknüpfung „Mail“ auf Desktop „Eins“"));
    EXPECT_EQ(list[1].deskCount, 2);
    EXPECT_EQ(list[1].label().german(), QString("vor dem Löschen von Desktop „Arbeit“"));
    // No temporary file stays beside them.
    for (const QString &name : snapshotFolderEntries())
        EXPECT_FALSE(isStoreTemporaryFile(name)) << name.toStdString();
}

TEST_F(SnapshotTest, TakingPrunesByTheKeepingRule)
{
    SnapshotStore snapshots = store();
    // Six days, a snapshot every two hours: twelve a day, more than fifty in all.
    int taken = 0;
    for (int day = 1; day <= 6; ++day)
        for (int minute = 0; minute < 24 * 60; minute += 121) {
            clock = noon(day, 0).addSecs(minute * 60);
            taken += snapshots.take(msg::msssnaprename.name(), {"Arbeit"}) ? 1 : 0;
        }
    ASSERT_GT(taken, 50);
    const std::vector<SnapshotInfo> list = snapshots.list();
    // The newest fifty span days 6 to 3 and two of day 2; day 1 keeps its newest.
    EXPECT_EQ(list.size(), 51u);
    EXPECT_EQ(list.back().time.toLocalTime().date(), noon(1).date());
    // The pruned snapshot files are deleted from the folder, not only dropped from the list.
    EXPECT_EQ(int(snapshotFolderEntries().size()), 51);
}

TEST_F(SnapshotTest, RestoreReplacesATableThatDiffersInEveryWay)
{
    const std::vector<TestDesk> before = {
        {"Arbeit", "clred", "/home/a/bild.png", {{1, {"Mail", "/usr/bin/mail", 10, 20}}}},
        {"Spiele", "clblue", "", {{3, {"Schach", "/usr/games/chess", 300, 40}}, {48, {"Go", "/opt/go", 5, 6}}}},
        {"Online", "clteal", "", {}},
    };
    writeTable(data(), before);
    const QStringList old = readRecords(data());
    SnapshotStore snapshots = store();
    // The snapshot holds the three-desk table above; every case below must restore exactly these
    // records.
    ASSERT_TRUE(snapshots.take(msg::msssnapdelete.name(), {"Spiele"}));

    struct Case {
        const char *name;
        std::vector<TestDesk> now;
    };
    const std::vector<Case> cases = {
        {"fewer desks", {{"Arbeit"}}},
        {"more desks, one renamed",
         {{"Büro", "clred", "/home/a/bild.png", {{1, {"Mail", "/usr/bin/mail", 10, 20}}}},
          {"Spiele"},
          {"Online"},
          {"Neu 1"},
          {"Neu 2", "clyellow", "", {{2, {"x", "/x", 1, 1}}}}}},
        {"empty table", {}},
        {"same names, other shortcuts and colours",
         {{"Arbeit", "clgreen"}, {"Spiele", "clred", "", {{1, {"Mail", "/bin/true", 1, 2}}}}, {"Online", "clnavy"}}},
    };
    // The same snapshot is restored once per case, after each rewrite of the table.
    const SnapshotInfo snapshot = snapshots.list().front();
    for (const Case &c : cases) {
        writeTable(data(), c.now);
        // Makes sure each case really changes the table, so a restore that did nothing would fail
        // the next check.
        ASSERT_NE(readRecords(data()), old) << c.name;
        snapshots.restore(snapshot);
        EXPECT_EQ(readRecords(data()), old) << c.name;
    }
}

TEST_F(SnapshotTest, RestoreReachesAnOpenTableAfterItsRefresh)
{
    writeTable(data(), {{"Arbeit"}, {"Spiele"}, {"Online"}});
    SnapshotStore snapshots = store();
    ASSERT_TRUE(snapshots.take(msg::msssnapdelete.name(), {"Spiele"}));
    DeskTable table;
    table.open(data());
    ASSERT_TRUE(table.locate("Spiele"));
    // The deletion goes through this open table, which stays open across the restore.
    table.deleteRecord();
    ASSERT_FALSE(table.locate("Spiele"));

    snapshots.restore(snapshots.list().front());
    // Only after refresh() does the open table show the restored three records.
    table.refresh();
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_TRUE(table.locate("Spiele"));
}

TEST_F(SnapshotTest, ABegunSnapshotHoldsTheTableAsItWasWhateverIsWrittenBeforeItIsWritten)
{
    writeTable(data(), {{"Arbeit", "clred"}, {"Spiele"}, {"Online"}});
    const QStringList old = readRecords(data());
    SnapshotStore snapshots = store();
    // The snapshot is begun while the table has three desks and is only written further down.
    std::unique_ptr<PendingSnapshot> pending = snapshots.begin(msg::msssnapdelete.name(), {"Spiele"});
    ASSERT_TRUE(pending);

    // The change goes on at once while the snapshot holds its transaction.
    writeTable(data(), {{"Neu", "clgreen"}});
    ASSERT_NE(readRecords(data()), old);

    // Written on another thread, as the desk program does.
    QString path;
    std::exception_ptr failure;
    // An exception escaping a std::thread would call std::terminate, so it is caught here and
    // checked on the test thread.
    std::thread writer([&] {
        try {
            path = pending->write();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    writer.join();
    ASSERT_FALSE(failure);
    // The time of the pending snapshot is handed back to the store once its write is over.
    snapshots.finished(pending->time());
    pending.reset();

    const std::vector<SnapshotInfo> list = snapshots.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().path, path);
    // The written snapshot holds three desks, the state at begin(), not the single desk written
    // before write().
    EXPECT_EQ(list.front().deskCount, 3);
    snapshots.restore(list.front());
    EXPECT_EQ(readRecords(data()), old);
    for (const QString &name : snapshotFolderEntries())
        EXPECT_FALSE(isStoreTemporaryFile(name)) << name.toStdString();
}

TEST_F(SnapshotTest, ASnapshotBegunAndNotYetWrittenIsSharedLikeAWrittenOne)
{
    SnapshotStore snapshots = store();
    std::unique_ptr<PendingSnapshot> first = snapshots.begin(msg::msssnapdelete.name(), {"Arbeit"});
    ASSERT_TRUE(first);
    clock = clock.addSecs(20);
    // begin() returns null when a snapshot began within the last minute, even one whose file is
    // not yet written.
    EXPECT_FALSE(snapshots.begin(msg::msssnaprename.name(), {"Spiele"})) << "shares the one being written";
    first->write();
    snapshots.finished(first->time());
    clock = clock.addSecs(20);
    // 40 seconds after the first one, which by now is written and finished, a new begin() is still
    // shared.
    EXPECT_FALSE(snapshots.begin(msg::msssnaprename.name(), {"Spiele"})) << "shares the written one";

    // One that fails is no snapshot to share: the next change takes its own.
    clock = clock.addSecs(60);
    // Replacing the snapshots folder with a plain file makes the next write fail.
    QDir(dir.filePath("data/snapshots")).removeRecursively();
    QFile blocker(dir.filePath("data/snapshots"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    std::unique_ptr<PendingSnapshot> failing = snapshots.begin(msg::msssnapdelete.name(), {"Arbeit"});
    ASSERT_TRUE(failing);
    EXPECT_THROW(failing->write(), StoreError);
    // finished() is called for the failed snapshot too, as the desk program does after any write.
    snapshots.finished(failing->time());
    clock = clock.addSecs(10);
    // Only 10 seconds after the failed begin(), a new begin() is not refused, because the failed
    // one counts for nothing.
    EXPECT_TRUE(snapshots.begin(msg::msssnaprename.name(), {"Spiele"}));
}

TEST_F(SnapshotTest, TheKeepingRuleLeavesTheSnapshotARestoreReads)
{
    SnapshotStore snapshots = store();
    ASSERT_TRUE(snapshots.take(msg::msssnapdelete.name(), {"Arbeit"}));
    const QString restored = snapshots.list().front().path;
    // Fifty newer ones of the same day (the keeping rule reads the names alone): the first is no
    // longer among the newest fifty nor the newest of its day.
    for (int i = 1; i <= 50; ++i) {
        const QDateTime time = clock.addSecs(60 * i).toUTC();
        // The names carry UTC times in the same pattern as the store's own files, so the keeping
        // rule takes these empty files for snapshots.
        QFile f(dir.filePath("data/snapshots/snapshot-" + time.toString("yyyyMMdd-HHmmsszzz") + ".db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    clock = clock.addSecs(60 * 51);
    // The fourth argument names the snapshot being restored; the keeping rule run for this
    // snapshot must leave that file, as the check below shows.
    std::unique_ptr<PendingSnapshot> before =
        snapshots.begin(msg::msssnaprestore.name(), {"Arbeit"}, true, restored);
    ASSERT_TRUE(before);
    before->write();
    EXPECT_TRUE(QFile::exists(restored));
    // The next snapshot's keeping rule removes it, and the oldest of the fifty.
    clock = clock.addSecs(120);
    // This take runs the keeping rule without naming the restored file, so it is pruned like any
    // other.
    ASSERT_TRUE(snapshots.take(msg::msssnapdelete.name(), {"Arbeit"}));
    EXPECT_FALSE(QFile::exists(restored));
    EXPECT_EQ(int(snapshotFolderEntries().size()), 50);
}

TEST_F(SnapshotTest, AFailedSnapshotThrowsAndLeavesNothing)
{
    // A file where the folder should be: the folder cannot be made.
    QFile blocker(dir.filePath("data/snapshots"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SnapshotStore snapshots = store();
    try {
        snapshots.take(msg::msssnapdelete.name(), {"Arbeit"});
        FAIL() << "no error";
    } catch (const StoreError &e) {
        // The error carries the snapshot-write message key, which the desk program can show.
        EXPECT_EQ(e.message().key()->name(), msg::msssnapwrite.name());
    }
    // The failed snapshot leaves no entry in the list.
    EXPECT_TRUE(snapshots.list().empty());
}

TEST_F(SnapshotTest, RestoreOfADamagedSnapshotChangesNothing)
{
    SnapshotStore snapshots = store();
    ASSERT_TRUE(snapshots.take(msg::msssnapdelete.name(), {"Arbeit"}));
    SnapshotInfo snapshot = snapshots.list().front();
    writeTable(data(), {{"Jetzt"}});
    const QStringList now = readRecords(data());
    QFile file(snapshot.path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Truncating the file to 100 bytes damages the snapshot so that reading it fails.
    file.resize(100);
    file.close();
    EXPECT_THROW(snapshots.restore(snapshot), StoreError);
    // The table keeps the records written after the snapshot was taken.
    EXPECT_EQ(readRecords(data()), now);
}

TEST_F(SnapshotTest, LeftoversOfInterruptedWritesAreRemovedOthersStay)
{
    SnapshotStore snapshots = store();
    ASSERT_TRUE(snapshots.take(msg::msssnapdelete.name(), {"Arbeit"}));
    QDir().mkpath(dir.filePath("data/pictures"));
    // Dot-named .tmp files and their -journal companions count as leftovers in both the snapshots
    // and the pictures folder.
    const QStringList leftovers = {"data/snapshots/.snapshot-abc123.tmp", "data/snapshots/.snapshot-abc123.tmp-journal",
                                   "data/pictures/.picture-xyz789.tmp"};
    const QStringList keep = {"data/pictures/1234.png", "data/snapshots/notes.txt"};
    for (const QString &name : leftovers + keep) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Other files in those folders and the real snapshot must survive, as the checks below show.
    snapshots.removeLeftovers();
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name.toStdString();
    for (const QString &name : keep)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    EXPECT_EQ(snapshots.list().size(), 1u);
}

} // namespace
