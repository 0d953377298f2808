/*
 * Checks how a record's name, written with either kind of slash, becomes a path inside the target
 * folder, and which names are refused. recordPathInTarget yields a path or nothing.
 * checkRecordName, run over an open TargetFolder, yields the path together with the first fault it
 * finds.
 */
#include "updater/engine/recordpath.h"

#include "updater/engine/targetfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

struct NameCase {
    const char *name;
    const char *expected; // relative to the target folder; nullptr: refused
};

class RecordPathTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(RecordPathTest, NamesInsideTheTargetFolderAreKeptOthersRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The target keeps its trailing slash, so a kept name comes back as that prefix followed by
    // the cleaned relative path.
    const QString target = dir.path() + QLatin1Char('/');
    const std::optional<QString> path = recordPathInTarget(target, QString::fromUtf8(GetParam().name));
    if (GetParam().expected == nullptr) {
        EXPECT_FALSE(path.has_value()) << path.value_or(QString()).toStdString();
    } else {
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, target + QString::fromUtf8(GetParam().expected));
    }
}

// Backslashes count as separators and "." and ".." are resolved, so "sub\..\file.txt" becomes
// "file.txt". A name is refused if it resolves to the folder itself, climbs above it, is empty,
// starts at a root, or carries a drive letter, even with no slash after it as in c:relative.txt.
INSTANTIATE_TEST_SUITE_P(
    Names, RecordPathTest,
    ::testing::Values(NameCase{"file.txt", "file.txt"},
                      NameCase{"sub\\deeper\\file.txt", "sub/deeper/file.txt"},
                      NameCase{"sub/./file.txt", "sub/file.txt"}, NameCase{"sub\\..\\file.txt", "file.txt"},
                      NameCase{"..\\outside.txt", nullptr}, NameCase{"sub\\..\\..\\outside.txt", nullptr},
                      NameCase{"..", nullptr}, NameCase{".", nullptr}, NameCase{"", nullptr},
                      NameCase{"\\etc\\passwd", nullptr}, NameCase{"/etc/passwd", nullptr},
                      NameCase{"C:\\Windows\\win.ini", nullptr}, NameCase{"c:relative.txt", nullptr}));

TEST(RecordPath, ASymbolicLinkLeadingOutOfTheTargetFolderIsRefused)
{
    QTemporaryDir target;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(target.isValid() && elsewhere.isValid());
    ASSERT_TRUE(QFile::link(elsewhere.path(), target.filePath(QStringLiteral("escape"))));
    ASSERT_TRUE(QDir(target.path()).mkdir(QStringLiteral("inside")));
    ASSERT_TRUE(
        QFile::link(target.filePath(QStringLiteral("inside")), target.filePath(QStringLiteral("alias"))));
    const QString folder = target.path() + QLatin1Char('/');

    // escape is a link inside the target that points to a folder outside it, so names through it
    // are refused.
    EXPECT_FALSE(recordPathInTarget(folder, QStringLiteral("escape\\file.txt")).has_value());
    // The refusal holds even for a path below the link that does not exist yet.
    EXPECT_FALSE(recordPathInTarget(folder, QStringLiteral("escape\\new\\file.txt")).has_value());
    // alias also passes through a link, but one that resolves inside the target, so it is kept.
    EXPECT_TRUE(recordPathInTarget(folder, QStringLiteral("alias\\file.txt")).has_value());
}

struct CheckCase {
    const char16_t *name;
    RecordNameFault fault;
};

TEST(RecordPath, OneCheckOfARecordNameGivesItsFirstFault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TargetFolder target(dir.path());
    ASSERT_TRUE(target.isOpen());
    // Control characters, including the C1 character U+0085, are reported before an escaping path,
    // as the "..\line" case with a break shows. Reserved names, such as the journal and lock
    // names, are matched without regard to case and in any component of the path.
    const CheckCase cases[] = {
        {u"sub\\file.txt", RecordNameFault::None},
        {u"line\nbreak.txt", RecordNameFault::ControlCharacter},
        {u"c1\u0085.txt", RecordNameFault::ControlCharacter},
        {u"..\\line\nbreak.txt", RecordNameFault::ControlCharacter},
        {u"..\\outside.txt", RecordNameFault::OutsideTarget},
        {u"/etc/passwd", RecordNameFault::OutsideTarget},
        {u".tavrin-update.journal", RecordNameFault::ReservedName},
        {u"sub\\.TAVRIN-UPDATE.LOCK\\x", RecordNameFault::ReservedName},
    };
    for (const CheckCase &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        const CheckedRecordName checked = checkRecordName(target, name);
        EXPECT_EQ(checked.fault, c.fault) << name.toStdString();
        // A path is given exactly when there is no fault.
        EXPECT_EQ(checked.path.isEmpty(), c.fault != RecordNameFault::None) << name.toStdString();
    }
}

} // namespace
} // namespace tavrin
