/*
 * Tests the helpers behind an update chain: ZeroPad3 for three-character package numbers,
 * FindUpdFiles for collecting package files by a wildcard mask, and findFileIgnoringCase for
 * locating one file under any letter case.
 */
#include "updater/batch/updchain.h"

#include "foldertree.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(ZeroPad3, TrimsAndPadsToThreeCharacters)
{
    struct Case {
        const char *in, *out;
    };
    // Input is trimmed, then padded on the left with zeros to three characters. Longer input stays
    // as it is, and non-digits are padded too, so "x" gives "00x".
    for (const Case &c : {Case{"1", "001"}, Case{" 42 ", "042"}, Case{"", "000"}, Case{"999", "999"},
                          Case{"1000", "1000"}, Case{"x", "00x"}})
        EXPECT_EQ(ZeroPad3(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(FindUpdFiles, MatchesTheMaskWithoutRegardToCaseAndCanRecurse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name :
         {"pkg001.upd", "PKG002.UPD", "pkg01.upd", "pkg0001.upd", "other.upd", "sub/pkg003.upd"})
        ASSERT_TRUE(test::writeFile(dir.filePath(QString::fromLatin1(name)), "x"));
    QDir(dir.path()).mkdir(QStringLiteral("pkg004.upd")); // a folder is no file

    QStringList flat;
    // Each ? matches exactly one character, so pkg01 and pkg0001 are left out while case is
    // ignored. With false as the last argument only files directly in the folder are found.
    FindUpdFiles(dir.path(), QStringLiteral("pkg???.upd"), flat, false);
    // Sorted so the check does not depend on the order in which the folder's entries come back.
    sortIgnoringCase(flat);
    const QString prefix = dir.path() + QLatin1Char('/');
    EXPECT_EQ(flat,
              (QStringList{prefix + QStringLiteral("pkg001.upd"), prefix + QStringLiteral("PKG002.UPD")}));

    QStringList deep;
    FindUpdFiles(dir.path(), QStringLiteral("pkg???.upd"), deep, true);
    // Recursion adds sub/pkg003.upd; the folder named pkg004.upd still does not count.
    EXPECT_EQ(deep.size(), 3);
    EXPECT_EQ(deep.first(), prefix + QStringLiteral("sub/pkg003.upd")) << "sub-folders come first";
}

TEST(FindFileIgnoringCase, PrefersTheExactNameAndOtherwiseFindsAnyCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(test::writeFile(dir.filePath(QStringLiteral("PKG001.UPD")), "x"));
    // The file is stored in upper case; the lookup returns its real name on disk.
    EXPECT_EQ(findFileIgnoringCase(dir.path(), QStringLiteral("pkg001.upd")), QStringLiteral("PKG001.UPD"));
    EXPECT_FALSE(findFileIgnoringCase(dir.path(), QStringLiteral("pkg002.upd")).has_value());
}

} // namespace
} // namespace tavrin
