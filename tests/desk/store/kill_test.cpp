// A process killed at any moment leaves every desk record as it was before or after the post in
// flight: a writer child is killed (SIGKILL) at random moments while it posts, and the table is
// reopened and checked record by record after each kill.

#include "desk/store/desktable.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

using namespace tavrin;

namespace {

struct Operation {
    QByteArray kind;
    int desk = -1;
    long generation = 0;
};

// What the writer said: the state after its last completed operation, and the one in flight.
struct Log {
    std::map<int, long> desks; // desk number -> generation
    std::optional<Operation> inFlight;
};

void applyOperation(std::map<int, long> &desks, const Operation &op)
{
    if (op.kind == "delete")
        desks.erase(op.desk);
    else
        desks[op.desk] = op.generation;
}

void readLog(const QByteArray &output, Log &log)
{
    const QList<QByteArray> lines = output.split('\n');
    // The last element is an unfinished line (or empty): the kill may cut a line anywhere.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        if (words[0] == "begin" && words.size() == 4) {
            log.inFlight = Operation{words[1], words[2].toInt(), words[3].toLong()};
        } else if (words[0] == "done") {
            ASSERT_TRUE(log.inFlight.has_value());
            applyOperation(log.desks, *log.inFlight);
            log.inFlight.reset();
        }
    }
    // A kill between the commit and its "done", or during a "begin" line whose operation had not
    // started: the in-flight operation may or may not have taken effect; both are checked below.
}

// Every record whole: all columns but the name carry one generation.
std::map<int, long> readTable(const QString &folder)
{
    std::map<int, long> desks;
    DeskTable table;
    table.open(folder);
    const auto &columns = deskColumns();
    for (table.first(); !table.eof(); table.next()) {
        const QString name = table.field("desktop");
        EXPECT_TRUE(name.startsWith("desk")) << name.toStdString();
        const QString generation = table.field("color");
        for (int i = 1; i < kColumnCount; ++i)
            EXPECT_EQ(table.field(columns[i].name), generation)
                << "desk " << name.toStdString() << " column " << columns[i].name.toStdString() << " is torn";
        EXPECT_EQ(desks.count(name.mid(4).toInt()), 0u) << "desk stored twice: " << name.toStdString();
        desks[name.mid(4).toInt()] = generation.toLong();
    }
    return desks;
}

} // namespace

TEST(StoreKill, EveryRecordIsWholeAfterAKillDuringPosts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("data");
    std::mt19937 random(20250501);
    Log log;
    int kills = 0;
    int inFlightKills = 0;
    constexpr int kRounds = 25;

    for (int round = 0; round < kRounds; ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::SeparateChannels);
        writer.start(QStringLiteral(TAVRIN_KILL_WRITER), {folder, QString::number(random())});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // Wait until it writes, then let it run for a random while before the kill.
        QByteArray output;
        while (!output.contains("ready\n")) {
            ASSERT_TRUE(writer.waitForReadyRead(20000)) << writer.readAllStandardError().toStdString();
            output += writer.readAllStandardOutput();
        }
        QThread::usleep(std::uniform_int_distribution<int>(0, 150000)(random));
        writer.kill(); // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().toStdString();
        output += writer.readAllStandardOutput();
        ++kills;

        const qsizetype ready = output.indexOf("ready\n");
        readLog(output.mid(ready + 6), log);
        const std::map<int, long> stored = readTable(folder);
        if (HasFailure())
            return;

        // Each desk as it was after the last completed post, except the one in flight, which is as it
        // was before or after that post.
        std::map<int, long> after = log.desks;
        if (log.inFlight) {
            ++inFlightKills;
            applyOperation(after, *log.inFlight);
            EXPECT_TRUE(stored == log.desks || stored == after)
                << "round " << round << ": in-flight " << log.inFlight->kind.toStdString() << " of desk "
                << log.inFlight->desk;
            log.desks = stored;
            log.inFlight.reset();
        } else {
            EXPECT_TRUE(stored == log.desks) << "round " << round;
        }
    }
    EXPECT_EQ(kills, kRounds);
    EXPECT_GT(inFlightKills, kRounds / 2); // the kills did land in the middle of posts
    EXPECT_GE(log.desks.size(), 4u);
}
