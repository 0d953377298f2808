/*
 * Tests exporting desks from one desk table into an export file and importing them into another.
 * The fixture builds a source table with two desks, one whose picture file exists under home a and
 * one whose picture is missing, and a target table holding Arbeit and Privat. Import appends to
 * the target, renames clashing names, rebases paths from the exported home to the importing one
 * and saves pictures into the target's pictures folder. Name clashes, home mapping and picture
 * detection get their own case tables.
 */
#include "desk/store/deskexport.h"

#include "desk/store/deskcolumns.h"
#include "storefixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Picture bytes written as the source desk's image file; the PictureKind cases show pictureSuffix
// classes them as png.
const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                                            "1f15c4890000000d4944415478da63f8cfc0f01f0005000201a5d6d3d200"
                                            "00000049454e44ae426082");

// Opens an existing file read-write without the create flag, so a missing file fails the assertion
// instead of making an empty database.
void runSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Turns a refusal into a comparable string: the message key's name when the error carries one,
// else its text, and "(no error)" when work doesn't throw, so a wrongly accepted case fails with a
// readable value.
QString keyOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const StoreError &e) {
        return e.message().key() ? e.message().key()->name() : e.text();
    }
    return QStringLiteral("(no error)");
}

class DeskExportTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(homeA());
        QFile picture(homeA() + "/Bilder/meer.png");
        QDir().mkpath(homeA() + "/Bilder");
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(kPng);
        picture.close();
        // Arbeit has a picture and a slot 1 path under home a; Spiele's picture file never exists,
        // so its export carries no picture bytes.
        writeTable(source(), {
                                 {"Arbeit", "clred", homeA() + "/Bilder/meer.png",
                                  {{1, {"Notizen", homeA() + "/Dokumente/notizen.txt", 100, 200}},
                                   {2, {"Editor", "/usr/bin/editor", 1900, 1000}}}},
                                 {"Spiele", "clblue", "/usr/share/bild-fehlt.png", {{5, {"Schach", "/usr/games/chess", 5, 6}}}},
                             });
        writeTable(target(), {{"Arbeit"}, {"Privat"}});
    }
    QString homeA() const { return dir.filePath("a"); }
    QString homeB() const { return dir.filePath("b"); }
    QString source() const { return dir.filePath("one/data"); }
    QString target() const { return dir.filePath("two/data"); }
    QString exportFile() const { return dir.filePath("desks.tavrindesks"); }

    DeskExportHeader header() const
    {
        return {kDeskExportFormatVersion, "2.5", QDateTime::currentDateTimeUtc(), homeA(), QSize(1920, 1080)};
    }
    // An empty name list exports every desk, hence the count of 2.
    void exportAll() { ASSERT_EQ(writeDeskExport(exportFile(), source() + "/dbdetails.db", {}, header()), 2); }

protected:
    QTemporaryDir dir;
};

TEST_F(DeskExportTest, DesksTravelWithTheirPicturesAndPathsMovedHome)
{
    exportAll();
    const DeskExport read = readDeskExportFile(exportFile());
    EXPECT_EQ(read.header.formatVersion, kDeskExportFormatVersion);
    EXPECT_EQ(read.header.programVersion, QString("2.5"));
    EXPECT_EQ(read.header.home, homeA());
    EXPECT_EQ(read.header.screen, QSize(1920, 1080));
    ASSERT_EQ(read.desks.size(), 2u);
    EXPECT_EQ(read.desks[0].picture, kPng);
    EXPECT_TRUE(read.desks[1].picture.isEmpty()); // its picture file was not there

    // Importing into home b: the clashing Arbeit becomes Arbeit (2), and both desks are appended
    // after the target's own.
    const ImportResult result = importDesks(target(), read, {}, homeB(), exportFile());
    EXPECT_EQ(result.names, QStringList({"Arbeit (2)", "Spiele"}));
    EXPECT_EQ(readNames(target()), QStringList({"Arbeit", "Privat", "Arbeit (2)", "Spiele"}));

    DeskTable table;
    table.open(target());
    ASSERT_TRUE(table.locate("Arbeit (2)"));
    EXPECT_EQ(table.field("color"), QString("clred"));
    // Slot 1's path lay under home a, so it is rebased onto home b; slot 2's path is outside it
    // and stays.
    EXPECT_EQ(table.slotField(SlotFamily::Path, 1), homeB() + "/Dokumente/notizen.txt");
    EXPECT_EQ(table.slotField(SlotFamily::Path, 2), QString("/usr/bin/editor"));
    EXPECT_EQ(table.slotIntField(SlotFamily::Left, 2), 1900); // positions kept
    EXPECT_EQ(table.slotIntField(SlotFamily::Top, 1), 200);
    const QString image = table.field("image");
    // The carried picture is saved in the target's pictures folder with a suffix taken from its
    // bytes, and the image field points there.
    EXPECT_TRUE(image.startsWith(QDir(target()).absoluteFilePath("pictures") + "/")) << image.toStdString();
    EXPECT_TRUE(image.endsWith(".png"));
    QFile saved(image);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), kPng);
    ASSERT_TRUE(table.locate("Spiele"));
    // Without picture bytes the image field keeps the exported path.
    EXPECT_EQ(table.field("image"), QString("/usr/share/bild-fehlt.png"));
}

TEST_F(DeskExportTest, ChosenDesksOnly)
{
    // A name list limits the export, and the return value counts only the desks written.
    ASSERT_EQ(writeDeskExport(exportFile(), source() + "/dbdetails.db", {"Spiele"}, header()), 1);
    const DeskExport read = readDeskExportFile(exportFile());
    ASSERT_EQ(read.desks.size(), 1u);
    EXPECT_EQ(read.desks[0].name(), QString("Spiele"));

    exportAll();
    // On import desks are picked by position in the read export, so {1} selects the second desk,
    // Spiele.
    const ImportResult result = importDesks(target(), readDeskExportFile(exportFile()), {1}, homeB(), exportFile());
    EXPECT_EQ(result.names, QStringList({"Spiele"}));
}

TEST(DeskNameClash, TableOfCases)
{
    struct Case {
        QString name;
        QStringList existing;
        QString expected;
    };
    const QString thirty(30, QLatin1Char('x'));
    // Clashes ignore case and take the first free number from 2, so a gap at (2) is filled; a
    // 30-character name is cut to 26 so the suffix keeps it within the desktop column's width of
    // 30.
    const std::vector<Case> cases = {
        {"Arbeit", {"Privat"}, "Arbeit"},
        {"Arbeit", {"Arbeit"}, "Arbeit (2)"},
        {"Arbeit", {"arbeit"}, "Arbeit (2)"},
        {"Arbeit", {"Arbeit", "Arbeit (2)"}, "Arbeit (3)"},
        {"Arbeit", {"Arbeit", "Arbeit (3)"}, "Arbeit (2)"},
        {thirty, {thirty}, QString(26, QLatin1Char('x')) + " (2)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unclashedDeskName(c.name, c.existing), c.expected) << c.name.toStdString();
}

TEST(DeskHomeMapping, TableOfCases)
{
    struct Case {
        QString path, from, to, expected;
    };
    // Only a whole leading path component matches, so /home/annabel isn't under /home/anna;
    // trailing slashes on the homes are ignored, and a root home, a URL and an empty path pass
    // unchanged.
    const std::vector<Case> cases = {
        {"/home/anna/Dokumente/a.txt", "/home/anna", "/home/bert", "/home/bert/Dokumente/a.txt"},
        {"/home/anna", "/home/anna", "/home/bert", "/home/bert"},
        {"/home/annabel/a.txt", "/home/anna", "/home/bert", "/home/annabel/a.txt"},
        {"/usr/bin/editor", "/home/anna", "/home/bert", "/usr/bin/editor"},
        {"/home/anna/x", "/home/anna/", "/home/bert/", "/home/bert/x"},
        {"/x/y", "/", "/home/bert", "/x/y"},
        {"https://example.org", "/home/anna", "/home/bert", "https://example.org"},
        {"", "/home/anna", "/home/bert", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mapHomePath(c.path, c.from, c.to), c.expected) << c.path.toStdString();
}

TEST(PictureKind, TableOfCases)
{
    // Kinds come from the leading bytes alone; text, an empty array and a start too short to be
    // whole give an empty suffix.
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {kPng, "png"},
        {QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(20, 'j'), "jpg"},
        {QByteArray("GIF89a") + QByteArray(20, 'g'), "gif"},
        {QByteArray("BM") + QByteArray(40, '\0'), "bmp"},
        {QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), "webp"},
        {QByteArray("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>"), "svg"},
        {QByteArray("hello, not a picture"), ""},
        {QByteArray(), ""},
        {QByteArray("\x89PNG", 4), ""},
    };
    for (const auto &[bytes, suffix] : cases)
        EXPECT_EQ(pictureSuffix(bytes), suffix) << bytes.left(8).toHex().toStdString();
}

// Each refusal: a message of its own, and the target table and folder as they were.
TEST_F(DeskExportTest, RefusalsChangeNothing)
{
    struct Case {
        const char *name;
        std::function<void(DeskExportTest &)> spoil; // makes the export file bad
        QString key;
        // An empty home means the case imports into home b.
        QString home = QString();
    };
    const QString file = exportFile();
    // sql builds a spoil step that runs a statement on the export file; rewrite builds one that
    // replaces its bytes with changed ones.
    auto sql = [file](const QString &statement) { return [file, statement](DeskExportTest &) { runSql(file, statement); }; };
    auto rewrite = [file](const std::function<void(QByteArray &)> &change) {
        return [file, change](DeskExportTest &) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            f.close();
            change(bytes);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
    };
    // Names and paths one past their widths (31 for desktop, 101 for path2) give mssimplong; the
    // last case makes path3 exactly 100 characters under home a, which can overrun only once
    // rebased onto the 66-character home given there.
    const std::vector<Case> cases = {
        {"a text file", rewrite([](QByteArray &b) { b = "[Desktop]\nname=Arbeit\n"; }), "mssimpnotexport"},
        {"an empty file", rewrite([](QByteArray &b) { b.clear(); }), "mssimpnotexport"},
        {"a desk table, not an export",
         [](DeskExportTest &t) {
             // QFile::copy won't overwrite an existing file, so the export is removed first.
             QFile::remove(t.exportFile());
             QFile::copy(t.source() + "/dbdetails.db", t.exportFile());
         },
         "mssimpnotexport"},
        {"another format's header", sql("UPDATE header SET value = 'Other' WHERE key = 'format'"), "mssimpnotexport"},
        {"a newer format version", sql("UPDATE header SET value = '2' WHERE key = 'formatversion'"), "mssimpversion"},
        {"cut in half", rewrite([](QByteArray &b) { b.truncate(b.size() / 2); }), "mssimpcorrupt"},
        {"cut after the header", rewrite([](QByteArray &b) { b.truncate(700); }), "mssimpcorrupt"},
        {"pages overwritten",
         rewrite([](QByteArray &b) {
             // The first 4096 bytes stay intact; every 97th byte after them is overwritten.
             for (qsizetype i = 4096; i < b.size(); i += 97)
                 b[i] = char(0x5a);
         }),
         "mssimpcorrupt"},
        {"larger than the bound",
         [](DeskExportTest &t) {
             QFile f(t.exportFile());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.resize(kDeskExportLargestBytes + 1)); // sparse: nothing is written
         },
         "mssimpsize"},
        {"a picture that is not a picture", sql("UPDATE pictures SET data = X'68656c6c6f'"), "mssimppicture"},
        {"a name longer than its column", sql("UPDATE dbdetails SET desktop = '" + QString(31, 'n') + "'"),
         "mssimplong"},
        {"a path longer than its column", sql("UPDATE dbdetails SET path2 = '/" + QString(100, 'p') + "'"),
         "mssimplong"},
        {"a desk without a name", sql("UPDATE dbdetails SET desktop = '  ' WHERE desktop = 'Spiele'"),
         "mssimpcorrupt"},
        {"a path too long once moved to the importing home",
         sql("UPDATE dbdetails SET path3 = '" + homeA() + "/" + QString(99 - homeA().size(), 'q') + "'"), "mssimplong",
         "/home/" + QString(60, 'h')},
    };
    const QStringList before = readRecords(target());
    for (const Case &c : cases) {
        // Each case starts from a fresh export, so spoils don't pile up.
        exportAll();
        c.spoil(*this);
        // An ASSERT inside a spoil step only leaves that lambda, so the fatal failure is checked
        // here.
        if (HasFatalFailure())
            return;
        const QString home = c.home.isEmpty() ? homeB() : c.home;
        EXPECT_EQ(keyOf([&] { importDesks(target(), readDeskExportFile(exportFile()), {}, home, exportFile()); }), c.key)
            << c.name;
        EXPECT_EQ(readRecords(target()), before) << c.name;
        // No case may leave a pictures folder, including the one whose picture is rejected.
        EXPECT_FALSE(QFileInfo::exists(target() + "/pictures")) << c.name;
    }
}

} // namespace
