/*
 * Exercises the updater's smaller windows without a server: path shortening by pixel width, the
 * progress dialog fed through Progress, the wait window tied to a CallerWaiter, and the log form
 * whose button runs a program beside the updater. Timers queued before blocking or modal calls do
 * the clicking, since those calls only return once the window is done.
 */
#include "updater/batch/callerwaiter.h"
#include "updater/windows/progressdlg.h"
#include "updater/windows/updlogform.h"
#include "updater/windows/waitmessage.h"
#include "updater/engine/updatelog.h"

#include "foldertree.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(MinimizeName, ReplacesFoldersAfterTheFirstWithAnEllipsisUntilThePathFits)
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/opt/tavrin/program/lib/plugins/imageformats/libqjpeg.so");
    // A width of 10000 pixels fits the whole path, so it comes back unchanged.
    EXPECT_EQ(minimizeName(path, metrics, 10000), path);
    const int width = metrics.horizontalAdvance(QStringLiteral("/opt/.../imageformats/libqjpeg.so"));
    EXPECT_EQ(minimizeName(path, metrics, width), QStringLiteral("/opt/.../imageformats/libqjpeg.so"));
    // At 40 pixels even the first folder goes; the result still fits and begins with the ellipsis.
    const QString tight = minimizeName(path, metrics, 40);
    EXPECT_LE(metrics.horizontalAdvance(tight), 40);
    EXPECT_TRUE(tight.startsWith(QStringLiteral("..."))) << tight.toStdString();
}

TEST(ProgressDlg, ShowsGaugesAndTheShortenedFileName)
{
    ProgressDlg dialog;
    Progress progress;
    progress.setView(&dialog);
    // Totals are 400 overall and 100 for the current file, so 50 of 100 gives 50 percent and 300
    // of 400 gives 75.
    progress.setTotal(400);
    progress.setCurrentTotal(100);
    progress.setCurrentCompleted(50);
    progress.setCompleted(300);
    EXPECT_EQ(dialog.currentPercent(), 50);
    EXPECT_EQ(dialog.overallPercent(), 75);
    const QString longPath = QStringLiteral("/home/user/") + QString(QStringLiteral("folder/")).repeated(30) +
                             QStringLiteral("file.txt");
    progress.setCurrentFileName(longPath);
    EXPECT_TRUE(dialog.shownFileName().endsWith(QStringLiteral("file.txt")));
    EXPECT_LT(dialog.shownFileName().size(), longPath.size());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Update Verlauf"));
}

TEST(WaitMessage, CancelClosingEscapeAndReturnEndTheWait)
{
    enum class Way { Click, Close, Escape, Return };
    for (const Way way : {Way::Click, Way::Close, Way::Escape, Way::Return}) {
        // The lister always reports a window titled Stays, so only the message window can end the
        // wait.
        CallerWaiter waiter(
            {false, 0, QStringLiteral("Stays")},
            [] {
                return std::optional<std::vector<TopLevelWindow>>({{1, QStringLiteral("Stays")}});
            },
            std::chrono::milliseconds(20));
        WaitMessage window;
        window.follow(waiter);
        window.show();
        // The timer fires after 60 ms, inside wait's loop, and ends it in one of the four ways.
        QTimer::singleShot(60, &window, [&] {
            switch (way) {
            case Way::Click:
                QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Cancel")), Qt::LeftButton);
                break;
            case Way::Close:
                window.close();
                break;
            case Way::Escape:
                QTest::keyClick(&window, Qt::Key_Escape);
                break;
            case Way::Return:
                QTest::keyClick(&window, Qt::Key_Return);
                break;
            }
        });
        // Each way must make wait return false and leave the countdown at 0.
        EXPECT_FALSE(waiter.wait()) << int(way);
        EXPECT_EQ(window.countdownText(), QStringLiteral("0")) << int(way);
    }
}

TEST(UpdLogForm, ShowsTheLogAndTestStartenStartsTestFromTheUpdatersFolder)
{
    QTemporaryDir programDir;
    const QString marker = programDir.filePath(QStringLiteral("test-ran"));
    // The script touches test-ran relative to its working folder, so the marker shows up in
    // programDir only when started from there.
    ASSERT_TRUE(
        test::writeFile(programDir.filePath(QStringLiteral("test")), "#!/bin/sh\ntouch test-ran\n"));
    QFile::setPermissions(programDir.filePath(QStringLiteral("test")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    UpdateLog log;
    log.add(QStringLiteral("Skipping file: x\r\n   Datei nicht gefunden.\r\n"));
    UpdLogForm form(log, programDir.path());
    // Queued before the modal call, the clicks run once the form's loop is up: Button1 starts the
    // program, OKBtn closes.
    QTimer::singleShot(0, &form, [&] {
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    form.showModalWithCaption(QStringLiteral("Error in Update !"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Error in Update !"));
    // CRLF line ends in the log appear as plain newlines in the form.
    EXPECT_EQ(form.logText(), QStringLiteral("Skipping file: x\n   Datei nicht gefunden.\n"));
    const QDeadlineTimer deadline(std::chrono::seconds(5));
    // The program runs on its own, so the test polls up to five seconds for the marker.
    while (!QFileInfo::exists(marker) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(marker));
}

} // namespace
} // namespace tavrin
