/*
 * Tests parseIconThemeIndex on index.theme texts. Each case gives the text, the directories that a
 * callback reports as absent, the expected directory lines and the inherited themes. describe
 * turns each parsed directory into one string that can be compared. The test also checks that the
 * returned names are views into the text, so the text must outlive the index.
 */
#include "common/desktop/iconthemeindex.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// A directory as one line: its name, type, size, minimum, maximum, threshold and scale.
QString describe(const IconThemeDirectory &d)
{
    // Any type other than Fixed or Scalable is shown as "Threshold".
    const char *type = d.type == IconThemeDirectory::Type::Fixed      ? "Fixed"
                       : d.type == IconThemeDirectory::Type::Scalable ? "Scalable"
                                                                      : "Threshold";
    return QStringLiteral("%1 %2 %3 %4-%5 t%6 x%7")
        .arg(d.path, QLatin1String(type))
        .arg(d.size)
        .arg(d.minSize)
        .arg(d.maxSize)
        .arg(d.threshold)
        .arg(d.scale);
}

struct IndexCase {
    const char *what;
    QByteArray text;
    QStringList absent; // directories that are not there; all others are
    // Expected describe() lines, in the parsed order.
    QStringList directories;
    // Expected inherited theme names, with blanks trimmed.
    QStringList inherits;
};

class IconThemeIndexParse : public testing::TestWithParam<IndexCase> {};

TEST_P(IconThemeIndexParse, ReadsTheListedDirectoriesThatArePresent)
{
    const QByteArray text = GetParam().text;
    const QStringList absent = GetParam().absent;
    const IconThemeIndex index = parseIconThemeIndex(
        text, [&](QByteArrayView name) { return !absent.contains(QString::fromUtf8(name)); });
    QStringList directories;
    for (const IconThemeDirectory &d : index.directories)
        directories << describe(d);
    EXPECT_EQ(directories, GetParam().directories);
    EXPECT_EQ(index.inherits, GetParam().inherits);
    // names and directories run in parallel, and names[i] holds the path of directories[i].
    ASSERT_EQ(index.names.size(), index.directories.size());
    for (size_t i = 0; i < index.names.size(); ++i) {
        EXPECT_EQ(QString::fromUtf8(index.names[i]), index.directories[i].path);
        // The names are views into the text itself.
        EXPECT_GE(index.names[i].data(), text.constData());
        EXPECT_LE(index.names[i].data() + index.names[i].size(), text.constData() + text.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IconThemeIndexParse,
    testing::Values(
        IndexCase{"listedOrderEachOnce",
                  "[Icon Theme]\nName=T\nDirectories=b,a,b\nScaledDirectories=c\nInherits=p, q\n"
                  "[a]\nSize=16\n[b]\nSize=32\nType=Fixed\n"
                  "[c]\nSize=16\nScale=2\nType=Scalable\nMinSize=8\nMaxSize=64\n",
                  {},
                  {"b Fixed 32 32-32 t2 x1", "a Threshold 16 16-16 t2 x1", "c Scalable 16 8-64 t2 x2"},
                  {"p", "q"}},
        IndexCase{"absentSizelessAndUnreadableSizesLeftOut",
                  "[Icon Theme]\nDirectories=gone,nogroup,nosize,zero,word,ok\n"
                  "[gone]\nSize=16\n[nosize]\nType=Fixed\n[zero]\nSize=0\n[word]\nSize=x16\n"
                  "[ok]\nSize=24\nThreshold=3\nScale=-3\n",
                  {"gone"},
                  {"ok Threshold 24 24-24 t3 x1"},
                  {}},
        IndexCase{"firstGroupOfANameAndLastKeyInIt",
                  "[Icon Theme]\nDirectories=a\n[a]\nSize=16\nSize=20\n[a]\nSize=48\n",
                  {},
                  {"a Threshold 20 20-20 t2 x1"},
                  {}},
        IndexCase{"themeGroupEndsAtTheNextGroup",
                  "[Other]\nDirectories=x\n[Icon Theme]\nDirectories=a\nInherits=p\n[a]\nSize=16\n"
                  "[Icon Theme]\nInherits=late\nDirectories=x\n[x]\nSize=8\n",
                  {},
                  {"a Threshold 16 16-16 t2 x1"},
                  {"p"}},
        IndexCase{"blanksAroundLinesKeysAndValues",
                  "  [Icon Theme]  \r\n Directories = a , ,b \r\n\t[a]\t\r\n Size = 16 \r\n"
                  "\v[b]\f\nType = Fixed\nSize=\t8\v\n",
                  {},
                  {"a Threshold 16 16-16 t2 x1", "b Fixed 8 8-8 t2 x1"},
                  {}},
        IndexCase{"commentsAndOtherLines",
                  "# Directories=x\n[Icon Theme]\n#Directories=y\nno key here\n=z\nDirectories=a\n"
                  "[a]\n# Size=99\nSize=+12\n",
                  {},
                  {"a Threshold 12 12-12 t2 x1"},
                  {}},
        IndexCase{"noThemeGroup", "[a]\nSize=16\nDirectories=a\n", {}, {}, {}}),
    [](const testing::TestParamInfo<IndexCase> &info) { return std::string(info.param.what); });

} // namespace
} // namespace tavrin
