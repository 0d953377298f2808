/*
 * Tests SingleInstanceGuard, which takes a lock file named after the program in a given folder,
 * and InstanceHandOver, which listens on a socket path so that a later start can ask the running
 * copy to show itself. The guard tests need nothing else. The hand-over tests need the
 * QCoreApplication made in main and an event loop on the main thread while the asking side blocks
 * on another thread.
 */
#include "common/platform/instancehandover.h"
#include "common/platform/singleinstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace tavrin {
namespace {

using State = SingleInstanceGuard::State;

TEST(SingleInstanceGuard, OnlyTheFirstHolderRunsAndTheLockFreesOnRelease)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        SingleInstanceGuard first(QStringLiteral("Tavrin Desktop"), dir.path());
        EXPECT_TRUE(first.acquired());
        // The name is lowercased and its space turned into a hyphen: Tavrin Desktop gives
        // tavrin-desktop.lock and, beside it, tavrin-desktop.socket.
        EXPECT_TRUE(first.lockFilePath().endsWith(QLatin1String("/tavrin-desktop.lock")));
        EXPECT_EQ(first.handOverPath(), dir.filePath(QStringLiteral("tavrin-desktop.socket")));

        // A second guard in the same process is refused as well, and HeldElsewhere with an empty
        // problem tells a running copy apart from a fault.
        SingleInstanceGuard second(QStringLiteral("Tavrin Desktop"), dir.path());
        EXPECT_FALSE(second.acquired());
        EXPECT_EQ(second.state(), State::HeldElsewhere);
        EXPECT_TRUE(second.problem().isEmpty());
        SingleInstanceGuard other(QStringLiteral("Another Program"), dir.path());
        EXPECT_TRUE(other.acquired());
    }
    // The guards above were destroyed at the end of their block, which freed the lock for a new
    // holder.
    SingleInstanceGuard again(QStringLiteral("Tavrin Desktop"), dir.path());
    EXPECT_TRUE(again.acquired());
}

// A lock path that cannot be used is not a running copy: the guard says what is wrong.
TEST(SingleInstanceGuard, AnUnusableLockPathIsAProblemNotARunningCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tavrin-desktop.lock")));
    // The link points at a name that does not exist, so following it would create elsewhere; the
    // check after the loop shows it was not created.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), dir.filePath(QStringLiteral("linked.lock"))));

    const struct {
        const char *what;
        QString name;
        QString folder;
    } cases[] = {
        {"a folder at the lock path", QStringLiteral("Tavrin Desktop"), dir.path()},
        {"a folder that does not exist", QStringLiteral("Tavrin Desktop"), QStringLiteral("/nonexistent/folder")},
        {"a link at the lock path", QStringLiteral("Linked"), dir.path()},
    };
    for (const auto &c : cases) {
        const SingleInstanceGuard guard(c.name, c.folder);
        EXPECT_EQ(guard.state(), State::Unusable) << c.what;
        EXPECT_FALSE(guard.acquired()) << c.what;
        EXPECT_FALSE(guard.problem().isEmpty()) << c.what;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("elsewhere")))) << "the link was not followed";
}

// Runs `ask` on a thread of its own while this thread's event loop serves the listening copy.
bool askWhileServing(const QString &path)
{
    bool answered = false;
    std::unique_ptr<QThread> asker(QThread::create([&] { answered = InstanceHandOver::askRunningCopy(path); }));
    QEventLoop loop;
    // The finished connection is made before start, so a thread that ends quickly cannot end
    // unseen, and wait joins it before answered is read.
    QObject::connect(asker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    asker->start();
    loop.exec();
    asker->wait();
    return answered;
}

TEST(InstanceHandOver, ASecondStartMakesTheRunningCopyShowItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tavrin-desktop.socket"));
    // A file left at the path by a copy that ended without removing its socket.
    QFile leftover(path);
    // listen has to take over a path that a plain file already occupies.
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    InstanceHandOver running;
    int shown = 0;
    QObject::connect(&running, &InstanceHandOver::showRequested, [&] { ++shown; });
    ASSERT_TRUE(running.listen(path));
    EXPECT_TRUE(askWhileServing(path));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(askWhileServing(path)) << "each start is answered";
    EXPECT_EQ(shown, 2);
}

TEST(InstanceHandOver, NoAnswerMeansNoHandOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No one listens.
    EXPECT_FALSE(InstanceHandOver::askRunningCopy(dir.filePath(QStringLiteral("nobody.socket"))));
    // A copy that accepts the connection but never answers (its event loop does not run here).
    const QString path = dir.filePath(QStringLiteral("stuck.socket"));
    InstanceHandOver stuck;
    int shown = 0;
    QObject::connect(&stuck, &InstanceHandOver::showRequested, [&] { ++shown; });
    ASSERT_TRUE(stuck.listen(path));
    // askRunningCopy gives up after the limit passed as its second argument and reports false, and
    // showRequested is never emitted.
    EXPECT_FALSE(InstanceHandOver::askRunningCopy(path, 300));
    EXPECT_EQ(shown, 0);
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    // The event loops in askWhileServing need a QCoreApplication, so it is created before any test
    // runs.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
