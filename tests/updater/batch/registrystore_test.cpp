/*
 * Tests RegistryStore, which keeps string values in one file and addresses them by
 * backslash-separated key paths. Each test builds a store over a file in a temporary folder and
 * writes values. It reads them back through the same instance or a new one on the same file, so
 * the values must survive in the file itself. The cases cover matching key and name without regard
 * to case, keeping values with special characters intact, keeping a key path containing ".."
 * inside the one file, and reporting a write to a path that cannot be created.
 */
#include "common/platform/registrystore.h"

#include "foldertree.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(RegistryStore, KeepsValuesPerKeyAndNameWithoutRegardToCase)
{
    QTemporaryDir dir;
    // The "sub" folder does not exist yet, so the first write must create it.
    const QString file = dir.filePath(QStringLiteral("sub/store.txt"));
    RegistryStore store(file);
    // Reading a name that was never written gives an empty QString.
    EXPECT_EQ(store.readString(QStringLiteral("Software\\Maker\\Chain\\Last")), QString());
    ASSERT_TRUE(store.writeString(QStringLiteral("Software\\Maker\\Chain\\Last"), QStringLiteral("002")));
    // The value holds '=', a tab and a newline, and all of them must come back unchanged.
    ASSERT_TRUE(store.writeString(QStringLiteral("Software\\Other\\Last"), QStringLiteral("x=y\tz\n")));

    RegistryStore reopened(file);
    // Every segment differs in case here, and the read must still find "002".
    EXPECT_EQ(reopened.readString(QStringLiteral("software\\MAKER\\chain\\LAST")), QStringLiteral("002"));
    EXPECT_EQ(reopened.readString(QStringLiteral("Software\\Other\\Last")), QStringLiteral("x=y\tz\n"));
    // The same final name under a shorter key path is a different entry.
    EXPECT_EQ(reopened.readString(QStringLiteral("Software\\Maker\\Last")), QString()) << "another key";
    // A write in different case replaces the existing entry, so a fresh instance reads "003".
    ASSERT_TRUE(reopened.writeString(QStringLiteral("SOFTWARE\\Maker\\Chain\\Last"), QStringLiteral("003")));
    EXPECT_EQ(RegistryStore(file).readString(QStringLiteral("Software\\Maker\\Chain\\Last")),
              QStringLiteral("003"));
}

TEST(RegistryStore, AKeyPathThatLooksLikeAFilePathStaysInsideTheStore)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store.txt"));
    RegistryStore store(file);
    // Puts ".." segments in front of an absolute folder path inside the key.
    const QString sneaky =
        QStringLiteral("..\\..\\") + dir.filePath(QStringLiteral("elsewhere")) + QStringLiteral("\\value");
    ASSERT_TRUE(store.writeString(sneaky, QStringLiteral("001")));
    const auto tree = test::snapshotTree(dir.path());
    // Only store.txt may exist afterwards, so the key did not become a file or folder.
    EXPECT_EQ(tree.keys(), QStringList{QStringLiteral("store.txt")});
    EXPECT_EQ(store.readString(sneaky), QStringLiteral("001"));
}

TEST(RegistryStore, AStoreFileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    // A plain file takes the place of the folder the store path needs, so the store file cannot be
    // created.
    ASSERT_TRUE(test::writeFile(dir.filePath(QStringLiteral("blocker")), "a file, not a folder"));
    RegistryStore store(dir.filePath(QStringLiteral("blocker/store.txt")));
    EXPECT_FALSE(store.writeString(QStringLiteral("K\\V"), QStringLiteral("001")));
}

} // namespace
} // namespace tavrin
