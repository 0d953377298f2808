// A restore or an import killed (SIGKILL) at any moment leaves the desk table as it was before or
// after it, never a mix, and the program's start removes every temporary file it left in data/.

#include "desk/store/deskexport.h"
#include "desk/store/snapshots.h"
#include "storefixture.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <random>

using namespace tavrin;
using namespace tavrin::test;

namespace {

constexpr int kRounds = 20;

// Every record of one kind: all its text columns but the name hold `mark`.
std::vector<TestDesk> desksMarked(const QString &prefix, int count, const QString &mark)
{
    std::vector<TestDesk> desks;
    for (int i = 1; i <= count; ++i) {
        TestDesk desk(prefix + QString::number(i), mark, "/" + mark);
        for (int slot = 1; slot <= kSlotCount; slot += 7)
            desk.shortcuts[slot] = {mark, "/" + mark + "/" + QString::number(slot), slot, i};
        desks.push_back(desk);
    }
    return desks;
}

// Kills the worker at a random moment after it said it is ready.
void runAndKill(const QStringList &arguments, std::mt19937 &random)
{
    QProcess worker;
    worker.start(QStringLiteral(TAVRIN_BACKUP_KILL_WORKER), arguments);
    ASSERT_TRUE(worker.waitForStarted(10000));
    QByteArray output;
    while (!output.contains("ready\n")) {
        ASSERT_TRUE(worker.waitForReadyRead(20000)) << worker.readAllStandardError().toStdString();
        output += worker.readAllStandardOutput();
    }
    QThread::usleep(std::uniform_int_distribution<int>(0, 400000)(random));
    worker.kill();
    ASSERT_TRUE(worker.waitForFinished(10000));
    ASSERT_EQ(worker.exitStatus(), QProcess::CrashExit) << worker.readAllStandardError().toStdString();
}

// The program's start removes what an interrupted write left; nothing temporary stays in data/.
void expectNoTemporaryFiles(const QString &data)
{
    SnapshotStore(data).removeLeftovers();
    QDirIterator it(data, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.nextFileInfo().fileName();
        EXPECT_FALSE(isStoreTemporaryFile(name) || name.endsWith(".tmp") || name.endsWith("-journal"))
            << name.toStdString();
    }
}

TEST(BackupKill, ARestoreLeavesTheOldTableOrTheNewNeverAMix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath("data");
    QDateTime clock(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    SnapshotStore store(data, [&] { return clock; });
    writeTable(data, desksMarked("a", 3, "A"));
    const QStringList tableA = readRecords(data);
    ASSERT_TRUE(store.take(msg::msssnapdelete.name()));
    clock = clock.addSecs(3600);
    writeTable(data, desksMarked("b", 5, "B"));
    const QStringList tableB = readRecords(data);
    ASSERT_TRUE(store.take(msg::msssnapdelete.name()));

    std::mt19937 random(20261213);
    for (int round = 0; round < kRounds; ++round) {
        runAndKill({"restore", data}, random);
        if (HasFatalFailure())
            return;
        const QStringList now = readRecords(data);
        EXPECT_TRUE(now == tableA || now == tableB) << "round " << round << ": " << now.size() << " records";
        expectNoTemporaryFiles(data);
    }
}

TEST(BackupKill, AnImportLeavesTheTableWithAllItsDesksOrNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("source");
    writeTable(source, desksMarked("x", 3, "X"));
    const QString exportFile = dir.filePath("three.tavrindesks");
    ASSERT_EQ(writeDeskExport(exportFile, source + "/dbdetails.db", {}, {1, "2.5", {}, "/home/a", {800, 600}}), 3);

    const QString data = dir.filePath("data");
    writeTable(data, desksMarked("own", 2, "O"));
    std::mt19937 random(1213);
    for (int round = 0; round < kRounds; ++round) {
        runAndKill({"import", data, exportFile}, random);
        if (HasFatalFailure())
            return;
        // The two own desks, then whole imports of three: every imported record whole.
        const QStringList now = readRecords(data);
        ASSERT_GE(now.size(), 2);
        EXPECT_EQ((now.size() - 2) % 3, 0) << "round " << round << ": " << now.size() << " records";
        const QStringList wanted = readRecords(source);
        for (int i = 2; i < now.size(); ++i) {
            // Equal to the exported record but for the name.
            const QString rest = now[i].section('|', 1);
            EXPECT_EQ(rest, wanted[(i - 2) % 3].section('|', 1)) << "round " << round << " record " << i;
        }
        expectNoTemporaryFiles(data);
    }
}

} // namespace
