/*
 * Tests the INI file that holds the checkstart flag. writeCheckstart and readCheckstart work on a
 * path, while parseCheckstart and checkstartIniText work on bytes alone and are checked against
 * literal text. readCheckstart returns the fallback it is given whenever the file or the key gives
 * no answer.
 */
#include "common/settings/formstorage.h"
#include "filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrin;
using tavrin::test::fileBytes;
using tavrin::test::writeBytes;

namespace {

} // namespace

TEST(FormStorage, WritesSectionVersionAndState)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(kFormStartFileName);
    ASSERT_TRUE(writeCheckstart(ini, false));
    EXPECT_EQ(fileBytes(ini), "[Formstart]\nFormVersion=0\ncheckstart_Checked=FALSE\n");
    ASSERT_TRUE(writeCheckstart(ini, true));
    EXPECT_EQ(fileBytes(ini), "[Formstart]\nFormVersion=0\ncheckstart_Checked=TRUE\n");
    // Hidden files are counted as well, so neither write leaves a temporary file beside the INI.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(FormStorage, ReadsBackWhatItWrote)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(kFormStartFileName);
    EXPECT_TRUE(readCheckstart(ini, true)); // missing file: as it was
    EXPECT_FALSE(readCheckstart(ini, false));
    ASSERT_TRUE(writeCheckstart(ini, false));
    EXPECT_FALSE(readCheckstart(ini, true));
    ASSERT_TRUE(writeCheckstart(ini, true));
    EXPECT_TRUE(readCheckstart(ini, false));
}

TEST(FormStorage, AcceptsEveryBooleanSpelling)
{
    // Spellings are matched without regard to case; 1 and an empty value give no answer at all
    // rather than a guess.
    for (const char *yes : {"TRUE", "true", "Yes", "YES", "y", "Y"})
        EXPECT_EQ(parseCheckstart(QByteArray(QByteArray("[Formstart]\ncheckstart_Checked=") + yes)), true)
            << yes;
    for (const char *no : {"FALSE", "false", "No", "NO", "n", "N"})
        EXPECT_EQ(parseCheckstart(QByteArray(QByteArray("[Formstart]\ncheckstart_Checked=") + no)), false)
            << no;
    EXPECT_EQ(parseCheckstart("[Formstart]\ncheckstart_Checked=1"), std::nullopt);
    EXPECT_EQ(parseCheckstart("[Formstart]\ncheckstart_Checked="), std::nullopt);
}

TEST(FormStorage, NamesIgnoreCaseAndSpacing)
{
    EXPECT_EQ(parseCheckstart("[FORMSTART]\r\nCHECKSTART_CHECKED = false\r\n"), false);
    EXPECT_EQ(parseCheckstart("  [ formstart ]  \n  checkstart_checked=No  \n"), false);
}

TEST(FormStorage, OnlyTheKeyInItsSectionCounts)
{
    // A key before any section heading, or in another section, is ignored; the last case shows
    // that a Formstart section followed by another section does not take that section's key.
    EXPECT_EQ(parseCheckstart("checkstart_Checked=FALSE\n"), std::nullopt);
    EXPECT_EQ(parseCheckstart("[Other]\ncheckstart_Checked=FALSE\n[Formstart]\nFormVersion=0\n"),
              std::nullopt);
    EXPECT_EQ(parseCheckstart("[Other]\ncheckstart_Checked=TRUE\n[Formstart]\ncheckstart_Checked=FALSE\n"),
              false);
    EXPECT_EQ(parseCheckstart("[Formstart]\nFormVersion=0\n[Other]\ncheckstart_Checked=FALSE\n"),
              std::nullopt);
}

TEST(FormStorage, MissingKeyLeavesTheValue)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(kFormStartFileName);
    writeBytes(ini, "[Formstart]\nFormVersion=0\n");
    EXPECT_TRUE(readCheckstart(ini, true));
    EXPECT_FALSE(readCheckstart(ini, false));
    // The explicit length keeps the leading zero byte, where a plain string literal would end.
    writeBytes(ini, QByteArray("\x00\xFF garbage", 10));
    EXPECT_TRUE(readCheckstart(ini, true));
}

TEST(FormStorage, KeepsOtherSectionsAndKeys)
{
    const QByteArray before =
        "[Other]\r\na=1\r\n\r\n[formstart]\r\nextra=x\r\ncheckstart_checked=TRUE\r\n\r\n[Last]\r\nb=2\r\n";
    // The existing section keeps its spelling and its place, the key is rewritten in its own
    // spelling on the line it held, FormVersion=0 is added right after it, and the CRLF endings
    // are kept.
    EXPECT_EQ(checkstartIniText(before, false), "[Other]\r\na=1\r\n\r\n[formstart]\r\nextra=x\r\ncheckstart_"
                                                "Checked=FALSE\r\nFormVersion=0\r\n\r\n[Last]\r\nb=2\r\n");
    // With no Formstart section one is appended, and the three trailing newlines shrink to a
    // single blank line before it.
    EXPECT_EQ(checkstartIniText("[Other]\na=1\n\n\n", true),
              "[Other]\na=1\n\n[Formstart]\nFormVersion=0\ncheckstart_Checked=TRUE\n");
    EXPECT_EQ(checkstartIniText("", true), "[Formstart]\nFormVersion=0\ncheckstart_Checked=TRUE\n");
}

TEST(FormStorage, WritingIntoAMissingFolderFails)
{
    QTemporaryDir dir;
    EXPECT_FALSE(writeCheckstart(dir.filePath("missing/deskstart.ini"), true));
}
