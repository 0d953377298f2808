#include "foldertree.h"

#include "updater/engine/folderlock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin {
namespace {

using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

// A process of a user who may read the target folder but not write into it tries every lock it
// can take on the folder and holds them until told to stop. Returns its pid, or -1.
pid_t holdWhatAnotherUserCan(const QString &folder, int &stopWriteEnd, int &readyReadEnd)
{
    int stop[2];
    int ready[2];
    if (::pipe(stop) != 0 || ::pipe(ready) != 0)
        return -1;
    const QByteArray folderPath = QFile::encodeName(folder);
    const QByteArray lockPath = folderPath + '/' + kUpdateLockName;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(stop[1]);
        ::close(ready[0]);
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        const int folderFd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY);
        if (folderFd >= 0)
            ::flock(folderFd, LOCK_EX | LOCK_NB);
        for (const int flags : {O_RDONLY, O_RDWR, O_RDWR | O_CREAT}) {
            const int fd = ::open(lockPath.constData(), flags, 0666);
            if (fd >= 0)
                ::flock(fd, LOCK_EX | LOCK_NB);
        }
        const char heldWhatItCould = folderFd >= 0 ? 'y' : 'n';
        (void)!::write(ready[1], &heldWhatItCould, 1);
        char byte = 0;
        (void)!::read(stop[0], &byte, 1);
        ::_exit(0);
    }
    ::close(stop[0]);
    ::close(ready[1]);
    stopWriteEnd = stop[1];
    readyReadEnd = ready[0];
    return child;
}

// Only a user who may change the target folder can hold its lock: another user's process, which
// can read the folder, keeps no run from working on it.
TEST(TargetFolderLock, AUserWhoCannotWriteTheFolderCannotHoldItsLock)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "switching to another user needs root";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString target = root.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);

    for (const bool lockFileLeftBehind : {false, true}) {
        if (lockFileLeftBehind) {
            // As after a killed run: the lock file stays with its mode.
            const int fd = ::open(QFile::encodeName(target + QLatin1Char('/') + QLatin1String(kUpdateLockName)),
                                  O_RDWR | O_CREAT, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        int stop = -1;
        int ready = -1;
        const pid_t other = holdWhatAnotherUserCan(target, stop, ready);
        ASSERT_GT(other, 0);
        char heldWhatItCould = 0;
        ASSERT_EQ(::read(ready, &heldWhatItCould, 1), 1);
        EXPECT_EQ(heldWhatItCould, 'y') << "the other user can read the folder";

        TargetFolderLock lock;
        EXPECT_TRUE(lock.acquire(target, 200ms)) << "left behind: " << lockFileLeftBehind;
        lock.release();

        ::close(stop);
        ::close(ready);
        int status = 0;
        ::waitpid(other, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// Two holders of the lock never overlap, and the lock file goes with the holder.
TEST(TargetFolderLock, OneHolderAtATimeAndNoFileLeftAfterwards)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    TargetFolderLock first;
    TargetFolderLock second;
    ASSERT_TRUE(first.acquire(root.path(), 0ms));
    EXPECT_FALSE(second.acquire(root.path(), 100ms));
    first.release();
    EXPECT_TRUE(second.acquire(root.path(), 0ms));
    second.release();
    EXPECT_TRUE(QDir(root.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// A link planted under the lock file's name is never opened through.
TEST(TargetFolderLock, ALinkOfTheLockFilesNameIsNotFollowed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    const QString target = root.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QFile::link(elsewhere, target + QLatin1Char('/') + QLatin1String(kUpdateLockName)));
    TargetFolderLock lock;
    EXPECT_FALSE(lock.acquire(target, 0ms));
    EXPECT_FALSE(QFile::exists(elsewhere));
}

// A hard link planted under the lock file's name (to a file outside the folder) is neither
// locked nor changed: its name is replaced by a lock file of the run's own.
TEST(TargetFolderLock, AHardLinkOfTheLockFilesNameIsReplacedNotChanged)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString outside = root.filePath(QStringLiteral("outside.txt"));
    const QString target = root.filePath(QStringLiteral("target"));
    const QString lockPath = target + QLatin1Char('/') + QLatin1String(kUpdateLockName);
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(test::writeFile(outside, "somebody's data"));
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
    ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(lockPath).constData()), 0);

    TargetFolderLock lock;
    ASSERT_TRUE(lock.acquire(target, 0ms));
    EXPECT_TRUE(lock.isHeld());
    struct stat outsideInfo {};
    struct stat lockInfo {};
    ASSERT_EQ(::stat(QFile::encodeName(outside).constData(), &outsideInfo), 0);
    ASSERT_EQ(::stat(QFile::encodeName(lockPath).constData(), &lockInfo), 0);
    EXPECT_EQ(outsideInfo.st_mode & 07777, mode_t(0644));
    EXPECT_EQ(outsideInfo.st_nlink, nlink_t(1));
    EXPECT_NE(outsideInfo.st_ino, lockInfo.st_ino);
    EXPECT_EQ(lockInfo.st_nlink, nlink_t(1));
    EXPECT_EQ(test::readFile(outside), QByteArray("somebody's data"));
    lock.release();
    EXPECT_EQ(test::readFile(outside), QByteArray("somebody's data"));
}

// A run that cannot write into the folder at all needs no lock: it is let through (and fails at
// its first step as before) instead of being told that another update is at work.
TEST(TargetFolderLock, AFolderThatCannotBeWrittenIsNotReportedAsBusy)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString target = root.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));
    if (!test::setImmutable(target, true))
        GTEST_SKIP() << "the file system cannot mark folders immutable";
    TargetFolderLock lock;
    const bool acquired = lock.acquire(target, 0ms);
    test::setImmutable(target, false);
    EXPECT_TRUE(acquired);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

} // namespace
} // namespace tavrin
