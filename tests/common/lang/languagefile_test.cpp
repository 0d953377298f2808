/*
 * Tests the language-file reader, the expansion of line markers, and CurrentLanguage, which picks
 * a file by a two-letter code. LanguageFile::fromBytes parses bytes into sections whose entries
 * find looks up without regard to case. readString adds a default for absent entries.
 * CurrentLanguage::select maps GE, EN and SP to German.ini, English.ini and Spanish.ini in a
 * program folder and reads that file whole, holding it until the next select or release.
 * LoadLanguageFile returns null for folders, missing files and files larger than
 * kLargestLanguageFile, and can report that it refused a file for its size.
 */
#include "common/lang/languagefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

#include <optional>

namespace tavrin {
namespace {

// The literal ends at its first zero byte, so the table rows can hold any other byte as raw file
// content.
QByteArray bytes(const char *text)
{
    return QByteArray(text);
}

// One lookup in a file made of the given bytes.
struct ReaderCase {
    const char *name;
    QByteArray file;
    const char *section;
    const char *key;
    // The lookup must find an entry whose value equals this, empty strings included.
    std::optional<QString> expected; // nothing: the entry is not found
    // Lets gtest print a failing case by its name instead of dumping its bytes.
    friend void PrintTo(const ReaderCase &c, std::ostream *os) { *os << c.name; }
};

class ReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTest, FindsTheEntryByTheFileRules)
{
    const ReaderCase &c = GetParam();
    const LanguageFile file = LanguageFile::fromBytes(c.file);
    // find returns an optional, so not found and found-but-empty are told apart.
    EXPECT_EQ(file.find(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected);
}

// The rules fixed here: keys compare without case, but a blank before '=' belongs to the key; the
// value runs from the first '=' to the line end with its blanks. Lines before the first header and
// lines starting with ';' are skipped. A header counts only at the start of a line and ending at
// ']'. Of two equal keys or sections, the first wins. LF, CR LF and CR all end lines. Text is
// UTF-8, or else Windows-1252, and a leading byte order mark is dropped.
const ReaderCase kReaderCases[] = {
    {"Plain", bytes("[Misc]\nmssname=Name vergeben\n"), "Misc", "mssname", u"Name vergeben"_qs},
    {"KeyInOtherCase", bytes("[Misc]\nM02=Der Desktop\n"), "Misc", "m02", u"Der Desktop"_qs},
    {"SectionHeaderInCapitals", bytes("[FORMNEUDESK]\nFormneudesk.Caption=Neu\n"), "Formneudesk",
     "FORMNEUDESK.caption", u"Neu"_qs},
    {"BlankBeforeEqualsBelongsToTheKey", bytes("[Misc]\nmssname =x\n"), "Misc", "mssname", std::nullopt},
    {"KeyWithItsBlankMatches", bytes("[Misc]\nmssname =x\n"), "Misc", "mssname ", u"x"_qs},
    {"ValueKeepsItsBlanks", bytes("[Misc]\nM02= Der Desktop \n"), "Misc", "M02", u" Der Desktop "_qs},
    {"ValueRunsFromTheFirstEquals", bytes("[Misc]\nk=a=b\n"), "Misc", "k", u"a=b"_qs},
    {"EmptyValueIsFound", bytes("[Misc]\nk=\n"), "Misc", "k", u""_qs},
    {"CommentLineIgnored", bytes("[Misc]\n;k=v\n"), "Misc", ";k", std::nullopt},
    {"IndentedSemicolonIsAnEntry", bytes("[Misc]\n ;k=v\n"), "Misc", " ;k", u"v"_qs},
    {"LinesBeforeTheFirstSectionIgnored", bytes("k=v\n[Misc]\n"), "Misc", "k", std::nullopt},
    {"IndentedHeaderIsNoSection", bytes("[A]\n [B]=1\nk=v\n"), "A", "k", u"v"_qs},
    {"HeaderWithTrailingBlankIsNoSection", bytes("[A]\n[B] \nk=v\n"), "B", "k", std::nullopt},
    {"EmptySectionName", bytes("[]\nk=v\n"), "", "k", u"v"_qs},
    {"LineWithoutEqualsIsNoEntry", bytes("[Misc]\nmssname\n"), "Misc", "mssname", std::nullopt},
    {"EntryBelongsToItsOwnSection", bytes("[A]\nk=1\n[B]\nk=2\n"), "B", "k", u"2"_qs},
    {"FirstOfTwoKeysWins", bytes("[Misc]\nk=1\nK=2\n"), "Misc", "k", u"1"_qs},
    {"FirstOfTwoSectionsWins", bytes("[Misc]\na=1\n[misc]\nb=2\n"), "Misc", "b", std::nullopt},
    {"CrLfLineEnds", bytes("[Misc]\r\nk=v\r\nl=w\r\n"), "Misc", "k", u"v"_qs},
    {"CrLineEnds", bytes("[Misc]\rk=v\rl=w"), "Misc", "l", u"w"_qs},
    {"LastLineWithoutLineEnd", bytes("[Misc]\nk=v"), "Misc", "k", u"v"_qs},
    {"Utf8Text",
     bytes("[Formsprache]\nb=\xC3\x9C"
           "bernehmen\n"),
     "Formsprache", "b", u"Übernehmen"_qs},
    {"Utf8KeyMatchesWithoutCase", bytes("[Misc]\n\xC3\xA4=x\n"), "Misc", "Ä", u"x"_qs},
    {"Windows1252Text",
     bytes("[Formsprache]\nb=\xDC"
           "bernehmen\nc=Espa\xF1ol\n"),
     "Formsprache", "c", u"Español"_qs},
    {"Windows1252HighRange", bytes("[Misc]\nk=\x80 \x93x\x94\n"), "Misc", "k", u"€ “x”"_qs},
    {"ByteOrderMarkDropped", bytes("\xEF\xBB\xBF[Misc]\nk=v\n"), "Misc", "k", u"v"_qs},
    {"MissingSection", bytes("[Misc]\nk=v\n"), "Other", "k", std::nullopt},
};

// Each instance is named after its case, for example
// Cases/ReaderTest.FindsTheEntryByTheFileRules/Plain.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest, ::testing::ValuesIn(kReaderCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LanguageFileTest, ReadStringGivesTheDefaultOnlyForAnAbsentEntry)
{
    const LanguageFile file = LanguageFile::fromBytes("[W]\nempty=\n");
    // A present but empty value gives "", not the default; only the absent key gives "fsdef".
    EXPECT_EQ(file.readString(u"W"_qs, u"empty"_qs, u"fsdef"_qs), u""_qs);
    EXPECT_EQ(file.readString(u"W"_qs, u"absent"_qs, u"fsdef"_qs), u"fsdef"_qs);
}

// The "*|*" line markers of message values.
struct MarkerCase {
    const char *name;
    QString value;
    QString expected;
    friend void PrintTo(const MarkerCase &c, std::ostream *os) { *os << c.name; }
};

class MarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTest, TurnsMarkersIntoLineBreaks)
{
    // Each "*|*" becomes CR LF; a partial marker such as "*|" is left as it is.
    EXPECT_EQ(expandLineMarkers(GetParam().value), GetParam().expected);
}

// Trace: "eins*|*zwei*|*drei" splits at two markers into three pieces, joined by CR LF into three
// lines.
const MarkerCase kMarkerCases[] = {
    {"NoMarkerUnchanged", u"Name vergeben"_qs, u"Name vergeben"_qs},
    {"ThreeWordsTwoMarkers", u"eins*|*zwei*|*drei"_qs, u"eins\r\nzwei\r\ndrei"_qs},
    {"TwoMarkersThenAWord", u"*|**|*Wort"_qs, u"\r\nWort"_qs},
    {"LeadingMarker", u"*|*Wort"_qs, u"\r\nWort"_qs},
    {"TrailingMarker", u"Wort*|*"_qs, u"Wort\r\n"_qs},
    {"MarkerAlone", u"*|*"_qs, u"\r\n"_qs},
    {"EmptyPieceInTheMiddleKept", u"a*|**|*b"_qs, u"a\r\n\r\nb"_qs},
    {"EmptyPiecesBeforeTheFirstWordVanish", u"*|*a*|*b"_qs, u"a\r\nb"_qs},
    {"IncompleteMarker", u"a*|b"_qs, u"a*|b"_qs},
    {"Empty", u""_qs, u""_qs},
};

INSTANTIATE_TEST_SUITE_P(Cases, MarkerTest, ::testing::ValuesIn(kMarkerCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Language files written into a temporary program folder.
class CurrentLanguageTest : public ::testing::Test {
protected:
    // Writes into the temporary program folder, replacing any earlier file of that name.
    void write(const QString &fileName, const QByteArray &content)
    {
        QFile file(m_dir.filePath(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString programDir() const { return m_dir.path(); }

    QTemporaryDir m_dir;
    // Starts with no file selected, so every test begins from the built-in defaults.
    CurrentLanguage m_language;
};

TEST_F(CurrentLanguageTest, WithoutFileTheDefaultIsTheText)
{
    // With no file held, GetMessageText returns its first argument, an empty one included.
    EXPECT_EQ(m_language.GetMessageText(u"Vorgabe"_qs, u"mssname"_qs), u"Vorgabe"_qs);
    EXPECT_EQ(m_language.GetMessageText(QString(), u"mssname"_qs), QString());
}

TEST_F(CurrentLanguageTest, FileWithoutTheKeyGivesTheEmptyText)
{
    write(u"English.ini"_qs, "[Misc]\nmssmin=Last desk\n");
    ASSERT_TRUE(m_language.select(u"EN"_qs, programDir()));
    // Once a file is held, a missing key gives an empty text, not the default "Vorgabe".
    EXPECT_EQ(m_language.GetMessageText(u"Vorgabe"_qs, u"mssname"_qs), u""_qs);
    EXPECT_EQ(m_language.GetMessageText(u"Vorgabe"_qs, u"mssmin"_qs), u"Last desk"_qs);
}

TEST_F(CurrentLanguageTest, UpperAndLowerCaseKeyGiveTheSameText)
{
    // The section header is "[misc]" in lower case, yet the [Misc] lookup still finds it, because
    // sections also compare without case.
    write(u"German.ini"_qs, "[misc]\nM02=Der Desktop \n");
    ASSERT_TRUE(m_language.select(u"GE"_qs, programDir()));
    EXPECT_EQ(m_language.GetMessageText(QString(), u"M02"_qs), u"Der Desktop "_qs);
    EXPECT_EQ(m_language.GetMessageText(QString(), u"m02"_qs), u"Der Desktop "_qs);
}

TEST_F(CurrentLanguageTest, MessageKeyOverloadPassesTheGermanDefault)
{
    EXPECT_EQ(m_language.GetMessageText(msg::mssmin), msg::mssmin.german());
}

TEST_F(CurrentLanguageTest, EachCodeSelectsItsFile)
{
    write(u"German.ini"_qs, "[Misc]\nk=de\n");
    write(u"English.ini"_qs, "[Misc]\nk=en\n");
    write(u"Spanish.ini"_qs, "[Misc]\nk=es\n");
    // Each code's text shows which of the three files select read.
    const std::pair<const char16_t *, QString> codes[] = {
        {u"GE", u"de"_qs}, {u"EN", u"en"_qs}, {u"SP", u"es"_qs}};
    for (const auto &[code, text] : codes) {
        ASSERT_TRUE(m_language.select(QString::fromUtf16(code), programDir()));
        EXPECT_EQ(m_language.GetMessageText(QString(), u"k"_qs), text);
    }
}

TEST_F(CurrentLanguageTest, UnknownCodeKeepsTheCurrentFile)
{
    write(u"English.ini"_qs, "[Misc]\nk=en\n");
    ASSERT_TRUE(m_language.select(u"EN"_qs, programDir()));
    // Lower case, unknown, empty and blank-led codes are all refused, and the English file stays
    // in force.
    for (const QString &code : {u"ge"_qs, u"FR"_qs, u""_qs, u" EN"_qs})
        EXPECT_FALSE(m_language.select(code, programDir())) << code.toStdString();
    EXPECT_EQ(m_language.GetMessageText(QString(), u"k"_qs), u"en"_qs);
}

TEST_F(CurrentLanguageTest, CodeWhoseFileIsMissingLeavesNoFile)
{
    write(u"English.ini"_qs, "[Misc]\nk=en\n");
    ASSERT_TRUE(m_language.select(u"EN"_qs, programDir()));
    // A known code whose file is missing still returns true but leaves no file, so defaults come
    // back.
    EXPECT_TRUE(m_language.select(u"SP"_qs, programDir()));
    EXPECT_EQ(m_language.file(), nullptr);
    EXPECT_EQ(m_language.GetMessageText(u"Vorgabe"_qs, u"k"_qs), u"Vorgabe"_qs);
}

TEST_F(CurrentLanguageTest, FileIsReadWholeWhenOpened)
{
    write(u"German.ini"_qs, "[Misc]\nk=alt\n");
    ASSERT_TRUE(m_language.select(u"GE"_qs, programDir()));
    // Rewriting the file on disk changes nothing until select reads it again.
    write(u"German.ini"_qs, "[Misc]\nk=neu\n");
    EXPECT_EQ(m_language.GetMessageText(QString(), u"k"_qs), u"alt"_qs);
    ASSERT_TRUE(m_language.select(u"GE"_qs, programDir()));
    EXPECT_EQ(m_language.GetMessageText(QString(), u"k"_qs), u"neu"_qs);
}

TEST_F(CurrentLanguageTest, ReplacingReleasesThePreviousFile)
{
    write(u"German.ini"_qs, "[Misc]\nk=de\n");
    write(u"English.ini"_qs, "[Misc]\nk=en\n");
    ASSERT_TRUE(m_language.select(u"GE"_qs, programDir()));
    // A weak reference shows whether anything but CurrentLanguage keeps the German file alive.
    const std::weak_ptr<const LanguageFile> german = m_language.file();
    ASSERT_TRUE(m_language.select(u"EN"_qs, programDir()));
    EXPECT_TRUE(german.expired());
    // release drops the held file, the same as selecting a code whose file is missing.
    m_language.release();
    EXPECT_EQ(m_language.file(), nullptr);
}

TEST(LoadLanguageFileTest, AcceptsAFolderWithTrailingSeparatorAndRefusesAFolder)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"German.ini"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Misc]\nk=v\n");
    file.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"English.ini"_qs));
    // A trailing separator on the folder is accepted; a folder named English.ini and a missing
    // Spanish.ini both give null.
    EXPECT_NE(LoadLanguageFile(dir.path() + u'/', u"German.ini"_qs), nullptr);
    EXPECT_EQ(LoadLanguageFile(dir.path(), u"English.ini"_qs), nullptr);
    EXPECT_EQ(LoadLanguageFile(dir.path(), u"Spanish.ini"_qs), nullptr);
}

// A language file far beyond any real size is refused by its size, without being read, and the
// built-in texts stay; one of exactly the bound is still read.
TEST_F(CurrentLanguageTest, AnOversizedFileIsRefusedAndTheDefaultsStay)
{
    QFile huge(m_dir.filePath(u"German.ini"_qs));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write("[Misc]\nmssname=aus der Datei\n");
    // Growing the file to one byte over the bound pads it with zero bytes, keeping the real entry
    // at its start.
    ASSERT_TRUE(huge.resize(kLargestLanguageFile + 1)); // the rest reads as zero bytes
    huge.close();
    ASSERT_TRUE(m_language.select(u"GE"_qs, programDir()));
    EXPECT_EQ(m_language.file(), nullptr);
    // refusedFile names the refused file's full path, so it can be reported.
    EXPECT_EQ(m_language.refusedFile(), m_dir.filePath(u"German.ini"_qs));
    EXPECT_EQ(m_language.GetMessageText(msg::mssname), msg::mssname.german());

    // Trace: at exactly kLargestLanguageFile bytes the file is read, its entry replaces the
    // built-in text, and refusedFile is cleared.
    ASSERT_TRUE(QFile::resize(m_dir.filePath(u"German.ini"_qs), kLargestLanguageFile));
    ASSERT_TRUE(m_language.select(u"GE"_qs, programDir()));
    ASSERT_NE(m_language.file(), nullptr);
    EXPECT_TRUE(m_language.refusedFile().isEmpty());
    EXPECT_EQ(m_language.GetMessageText(msg::mssname), u"aus der Datei"_qs);
}

TEST(LoadLanguageFileTest, TellsWhetherAFileWasRefusedForItsSize)
{
    QTemporaryDir dir;
    QFile huge(dir.filePath(u"English.ini"_qs));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kLargestLanguageFile + 1));
    huge.close();
    bool tooLarge = false;
    // The optional third argument reports whether the null came from the size bound.
    EXPECT_EQ(LoadLanguageFile(dir.path(), u"English.ini"_qs, &tooLarge), nullptr);
    EXPECT_TRUE(tooLarge);
    // The flag is set back to false for a missing file, so it does not carry over from the
    // previous call.
    EXPECT_EQ(LoadLanguageFile(dir.path(), u"Spanish.ini"_qs, &tooLarge), nullptr);
    EXPECT_FALSE(tooLarge) << "a missing file is not refused for its size";
}

} // namespace
} // namespace tavrin
