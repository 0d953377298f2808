// The desk program finds its program folder from its own executable and opens the desk table in the
// `data` folder there, creating folder and table on the first start.

#include "desk/store/desktable.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Copies the program into a fresh program folder and starts it from another working folder.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programFolder.isValid() && workFolder.isValid());
        program = programFolder.filePath("tavrindesktop");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_DESK_PROGRAM), program));
    }

    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    void start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The program refuses to run twice per user; each test's copy gets a runtime folder of its own.
        env.insert("XDG_RUNTIME_DIR", workFolder.path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workFolder.path());
        process.start(program, {});
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // Waits until the table holds the desk columns, or the program ends.
    bool waitForTable()
    {
        const QString path = programFolder.filePath("data/dbdetails.db");
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            if (QFile::exists(path)) {
                try {
                    DeskTable table;
                    table.open(programFolder.filePath("data"));
                    return true;
                } catch (const StoreError &) {
                }
            }
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir programFolder;
    QTemporaryDir workFolder;
    QString program;
    QProcess process;
};

} // namespace

TEST_F(ProgramTest, FirstStartCreatesTheTableBesideTheExecutable)
{
    start();
    ASSERT_TRUE(waitForTable()) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(process.state() == QProcess::Running) << "the program ended by itself";
    EXPECT_FALSE(QDir(workFolder.filePath("data")).exists());
}

TEST_F(ProgramTest, StartsWithTheDesksThatAreThere)
{
    {
        DeskTable table;
        table.open(programFolder.filePath("data"));
        table.insert();
        table.setField("desktop", "online");
        table.post();
    }
    start();
    // The table was closed above, so its shared-memory file shows that the program has opened it.
    const QString shm = programFolder.filePath("data/dbdetails.db-shm");
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(shm) && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(shm)) << process.readAllStandardError().toStdString();
    ASSERT_TRUE(waitForTable());
    DeskTable table;
    table.open(programFolder.filePath("data"));
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.currentDeskName(), "online");
}
