// The entries of the open-file dialog of the shortcut windows.

#include "desk/shortcuts/browseservice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

// The program entry goes by the execute permission, not by the name. "readme.exe" has no execute
// bit and is left out. "run", executable for its owner, is listed, and so is the folder. The
// all-files entry lists both files.
TEST(OpenFileFilterTest, ProgramEntryListsExecutablesAndFoldersAllFilesEverything)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(u"run"_qs);
    const QString document = dir.filePath(u"readme.exe"_qs); // a name pattern counts for nothing
    const QString folder = dir.filePath(u"Ordner"_qs);
    for (const QString &file : {program, document}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir().mkdir(folder));

    // Both entries end in " (*)", so the pattern lets every name through and only the entry in
    // front of it decides what is listed.
    const QString programs = kProgramFilter + u" (*)"_qs;
    const QString all = kAllFilesFilter + u" (*)"_qs;
    EXPECT_TRUE(listedUnderFilter(program, programs));
    EXPECT_FALSE(listedUnderFilter(document, programs));
    EXPECT_TRUE(listedUnderFilter(folder, programs));
    EXPECT_TRUE(listedUnderFilter(document, all));
    EXPECT_TRUE(listedUnderFilter(program, all));
}

} // namespace
} // namespace tavrin
