#include "common/platform/singleinstance.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace tavrin {
namespace {

TEST(SingleInstanceGuard, OnlyTheFirstHolderRunsAndTheLockFreesOnRelease)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        SingleInstanceGuard first(QStringLiteral("Tavrin Desktop"), dir.path());
        EXPECT_TRUE(first.acquired());
        EXPECT_TRUE(first.lockFilePath().endsWith(QLatin1String("/tavrin-desktop.lock")));

        SingleInstanceGuard second(QStringLiteral("Tavrin Desktop"), dir.path());
        EXPECT_FALSE(second.acquired());
        SingleInstanceGuard other(QStringLiteral("Another Program"), dir.path());
        EXPECT_TRUE(other.acquired());
    }
    SingleInstanceGuard again(QStringLiteral("Tavrin Desktop"), dir.path());
    EXPECT_TRUE(again.acquired());
}

TEST(SingleInstanceGuard, AnUnusableFolderRefusesRatherThanRunningTwice)
{
    SingleInstanceGuard guard(QStringLiteral("Tavrin Desktop"), QStringLiteral("/nonexistent/folder"));
    EXPECT_FALSE(guard.acquired());
}

} // namespace
} // namespace tavrin
