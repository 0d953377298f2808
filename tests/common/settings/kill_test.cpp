// The settings files are replaced in one step: a writer killed (SIGKILL) at random moments while it
// rewrites them always leaves whole files behind.

#include "common/settings/formstorage.h"
#include "common/settings/settingsstream.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <random>

using namespace tavrin;

TEST(SettingsKill, FilesAreWholeAfterAKillDuringWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    // A fixed seed gives the same kill delays on every run, so a torn file can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        QProcess writer;
        // TAVRIN_KILL_WRITER names the writer program; the folder is its only argument and is kept
        // for all rounds.
        writer.start(QStringLiteral(TAVRIN_KILL_WRITER), {dir.path()});
        ASSERT_TRUE(writer.waitForStarted(10000));
        QByteArray output;
        // Output can arrive in pieces, so it is gathered until ready appears, which the writer
        // prints before its first write.
        while (!output.contains("ready\n")) {
            ASSERT_TRUE(writer.waitForReadyRead(20000));
            output += writer.readAllStandardOutput();
        }
        // Waits 5 to 80 milliseconds, so the kill lands at a different point of the write loop
        // each round.
        QThread::usleep(std::uniform_int_distribution<int>(5000, 80000)(random));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        // The writer returns 1 when a write fails, which is a normal exit, so only a crash exit
        // shows the kill ended it.
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer stopped by itself";

        const QString desk = folder.filePath(kDefaultDeskFileName);
        const QString language = folder.filePath(kLanguageFileName);
        const QString ini = folder.filePath(kFormStartFileName);
        // A missing file is allowed, as after a kill before its first write; any file that exists
        // must parse whole.
        if (QFile::exists(desk)) {
            const auto name = readSettingsStream(desk);
            ASSERT_TRUE(name.has_value()) << "round " << round << ": torn " << kDefaultDeskFileName;
            EXPECT_TRUE(name->startsWith("desk"));
        }
        if (QFile::exists(language)) {
            const auto code = readSettingsStream(language);
            ASSERT_TRUE(code.has_value()) << "round " << round << ": torn " << kLanguageFileName;
            // The writer cycles through these three codes.
            EXPECT_TRUE(*code == "GE" || *code == "EN" || *code == "SP");
        }
        if (QFile::exists(ini)) {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(parseCheckstart(f.readAll()).has_value())
                << "round " << round << ": torn " << kFormStartFileName;
        }
    }
}
