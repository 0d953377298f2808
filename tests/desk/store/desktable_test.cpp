/*
 * Tests a table of desk records kept in a SQLite file under a data folder, driven through a cursor
 * with open, movement, edit, insert, post, cancel and delete calls. The fixture gives each test an
 * empty temporary folder, a closed table, and a list of every name sent by the table's
 * current-name signal. Helpers reach the database file directly with SQLite so tests can check the
 * stored schema and values, or act as another program changing the file. A parameterized suite
 * builds files the table must refuse to open, and checks that they are left byte for byte
 * unchanged.
 */
#include "desk/store/desktable.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <ostream>
#include <string>

using namespace tavrin;

namespace {

// Gives each test a fresh temporary folder and an unopened table; the temporary folder and its
// contents are removed when the fixture is destroyed.
class DeskTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Connected before any test opens the table, so every name change is recorded, including
        // those sent while desks are added.
        QObject::connect(&table, &DeskTable::currentDeskNameChanged,
                         [this](const QString &name) { shown << name; });
    }

    // Not created here: the first test checks that opening the table creates it.
    QString dataFolder() const { return dir.filePath("data"); }

    // Inserts and posts one desk with the name, every visible slot set to "false", and fixed
    // colour and stretch texts; the posted record stays current, and the name signal fires as the
    // blank new record appears and again when the name is written.
    void addDesk(const QString &name)
    {
        table.insert();
        table.setField("desktop", name);
        for (int slot = 1; slot <= kSlotCount; ++slot)
            table.setSlotField(SlotFamily::Visible, slot, "false");
        table.setField("color", "clteal");
        table.setField("labelcolor", "clwhite");
        table.setField("bildstretch", "true");
        table.post();
    }

    QStringList namesInOrder()
    {
        QStringList names;
        // Walking the records moves the cursor; suspending the signal keeps this walk out of the
        // shown list, and on resume the guard reports only a name that differs from the one shown
        // before.
        ControlsDisabled quiet(table);
        for (table.first(); !table.eof(); table.next())
            names << table.field("desktop");
        return names;
    }

    QTemporaryDir dir;
    DeskTable table;
    QStringList shown; // every name the table reported
};

// Runs one query on the database file directly and gives its rows, columns joined by "|".
QStringList query(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    // Opened read-only so a check cannot change the file it inspects; EXPECT is used rather than
    // ASSERT because gtest's fatal assertions only compile in functions returning void.
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    QStringList rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            // SQL NULL is written as "<null>" so it can be told apart from an empty text.
            cols << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        rows << cols.join('|');
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

void execSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    // Opens read-write, creating the file when it is missing, so tests can build data files and
    // change the database behind the table's back.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_close(db);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // Gives empty bytes for a file that cannot be read, so a before/after comparison still runs.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(DeskTableTest, OpenCreatesTheFolderAndAnEmptyTable)
{
    // Opening must also create the missing folder and file and leave an empty table on which every
    // read is harmless.
    ASSERT_FALSE(QDir(dataFolder()).exists());
    table.open(dataFolder());
    EXPECT_TRUE(table.isOpen());
    EXPECT_TRUE(QFile::exists(dataFolder() + "/dbdetails.db"));
    EXPECT_EQ(table.databasePath(), dataFolder() + "/dbdetails.db");
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.eof());
    table.first();
    EXPECT_TRUE(table.eof());
    EXPECT_FALSE(table.locate("online"));
    EXPECT_EQ(table.field("desktop"), "");
    EXPECT_EQ(table.currentDeskName(), "");
    EXPECT_TRUE(shown.isEmpty());
    table.close();

    const QStringList columns =
        query(dataFolder() + "/dbdetails.db", "SELECT name, type FROM pragma_table_info('dbdetails')");
    ASSERT_EQ(columns.size(), 294);
    const auto &layout = deskColumns();
    for (int i = 0; i < 294; ++i)
        EXPECT_EQ(columns[i], layout[i].name + (layout[i].integer ? "|INTEGER" : "|TEXT"));
}

TEST_F(DeskTableTest, TableOrderIsInsertionOrderAndSurvivesReopening)
{
    table.open(dataFolder());
    addDesk("beta");
    addDesk("Alpha");
    addDesk("gamma");
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(table.currentDeskName(), "gamma"); // the posted record stays current
    EXPECT_EQ(namesInOrder(), QStringList({"beta", "Alpha", "gamma"}));
    table.close();

    // A second table object on the same folder proves that the order comes from the file, not from
    // memory.
    DeskTable again;
    again.open(dataFolder());
    EXPECT_EQ(again.recordCount(), 3);
    EXPECT_EQ(again.currentDeskName(), "beta"); // open stands on the first record
    EXPECT_FALSE(again.eof());
    EXPECT_EQ(again.field("color"), "clteal");
    // Slot 48 was set by the addDesk loop; path was never written and reads back empty, not as an
    // error.
    EXPECT_EQ(again.field("visible48"), "false");
    EXPECT_EQ(again.field("path"), "");
}

TEST_F(DeskTableTest, NextPastTheLastRecordSetsEofAndStays)
{
    table.open(dataFolder());
    addDesk("one");
    addDesk("two");
    table.first();
    EXPECT_FALSE(table.eof());
    // bof is true at the first record even though no move has been tried before it.
    EXPECT_TRUE(table.bof());
    table.next();
    EXPECT_FALSE(table.eof());
    EXPECT_EQ(table.currentDeskName(), "two");
    table.next();
    EXPECT_TRUE(table.eof());
    // Moving past either end only sets the flag; the cursor keeps its last record and name.
    EXPECT_EQ(table.currentDeskName(), "two");
    table.first();
    EXPECT_FALSE(table.eof());
    EXPECT_EQ(table.currentDeskName(), "one");
    table.last();
    EXPECT_EQ(table.currentDeskName(), "two");
    table.prior();
    EXPECT_EQ(table.currentDeskName(), "one");
    table.prior();
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.currentDeskName(), "one");
}

TEST_F(DeskTableTest, LocateIgnoresLetterCaseAndMatchesWholeValues)
{
    table.open(dataFolder());
    addDesk("online");
    addDesk("Büro");
    addDesk("Straße");
    addDesk("Online2");
    table.first();
    // Matching ignores case, including for non-ASCII letters, and compares the whole value; for
    // example "online" does not also match "Online2".
    EXPECT_TRUE(table.locate("ONLINE"));
    EXPECT_EQ(table.currentDeskName(), "online");
    EXPECT_TRUE(table.locate("BÜRO"));
    EXPECT_EQ(table.currentDeskName(), "Büro");
    EXPECT_TRUE(table.locate("büro"));
    EXPECT_TRUE(table.locate("STRAßE"));
    EXPECT_EQ(table.currentDeskName(), "Straße");
    EXPECT_TRUE(table.locate("online2"));
    EXPECT_EQ(table.currentDeskName(), "Online2");
    EXPECT_FALSE(table.locate("onl"));
    EXPECT_FALSE(table.locate("online "));
    EXPECT_FALSE(table.locate(""));
    EXPECT_EQ(table.currentDeskName(), "Online2"); // nothing found: the cursor stays
}

TEST_F(DeskTableTest, LocateFindsTheFirstInTableOrder)
{
    table.open(dataFolder());
    addDesk("same");
    // The first record gets a different colour so the two records whose names differ only in case
    // can be told apart.
    table.edit();
    table.setField("color", "first");
    table.post();
    addDesk("SAME");
    table.first();
    // The cursor is left on the second "SAME" record, so finding the first one shows the search
    // starts at the top of the table, not at the cursor.
    table.next();
    ASSERT_TRUE(table.locate("Same"));
    EXPECT_EQ(table.field("color"), "first");
}

TEST_F(DeskTableTest, MovingEndsAPendingEdit)
{
    table.open(dataFolder());
    addDesk("a");
    addDesk("b");

    // Edit without a write, then move: unchanged.
    table.first();
    // Moving ends an edit: an unchanged record stays as it was, and a changed record is posted.
    table.edit();
    EXPECT_EQ(table.state(), DeskTable::State::Edit);
    table.next();
    EXPECT_EQ(table.state(), DeskTable::State::Browse);
    table.first();
    EXPECT_EQ(table.field("color"), "clteal");

    // Edit with a write, then move: posted.
    table.edit();
    table.setField("color", "clRed");
    EXPECT_TRUE(table.modified());
    table.next();
    EXPECT_EQ(table.state(), DeskTable::State::Browse);
    EXPECT_TRUE(table.locate("a"));
    EXPECT_EQ(table.field("color"), "clRed");

    // The same through locate, which also ends the edit when it finds nothing.
    table.edit();
    table.setField("color", "clBlue");
    // A failed locate still ends the edit by posting it; reopening the file shows the new colour
    // was stored.
    EXPECT_FALSE(table.locate("nowhere"));
    EXPECT_EQ(table.state(), DeskTable::State::Browse);
    EXPECT_EQ(table.field("color"), "clBlue");
    table.close();
    table.open(dataFolder());
    EXPECT_EQ(table.field("color"), "clBlue");
}

TEST_F(DeskTableTest, MovingDropsABlankNewRecordAndPostsAWrittenOne)
{
    table.open(dataFolder());
    addDesk("a");
    // A new record with nothing written is dropped when the cursor moves, so the count stays 1.
    table.insert();
    EXPECT_EQ(table.state(), DeskTable::State::Insert);
    EXPECT_EQ(table.field("color"), "");
    table.first();
    EXPECT_EQ(table.recordCount(), 1);

    // Once a field is written, the move posts the new record instead.
    table.insert();
    table.setField("desktop", "b");
    table.first();
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_TRUE(table.locate("B"));
}

TEST_F(DeskTableTest, PostOfAnUnwrittenNewRecordStoresABlankDesk)
{
    table.open(dataFolder());
    // Posting directly, unlike moving, stores the new record even though nothing was written.
    table.insert();
    table.post();
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.field("desktop"), "");
    EXPECT_FALSE(table.eof());
}

TEST_F(DeskTableTest, CancelDropsChanges)
{
    table.open(dataFolder());
    addDesk("a");
    table.edit();
    // Cancel restores every field read before the edit, including a position that was empty.
    table.setField("desktop", "changed");
    table.setField("left", "17");
    EXPECT_EQ(table.field("desktop"), "changed");
    table.cancel();
    EXPECT_EQ(table.state(), DeskTable::State::Browse);
    EXPECT_EQ(table.field("desktop"), "a");
    EXPECT_EQ(table.field("left"), "");

    // Cancelling an insert returns to the record that was current before it.
    table.insert();
    table.setField("desktop", "new");
    table.cancel();
    EXPECT_EQ(table.currentDeskName(), "a");
    EXPECT_EQ(table.recordCount(), 1);

    table.cancel(); // nothing pending: nothing happens
    EXPECT_EQ(table.currentDeskName(), "a");
}

TEST_F(DeskTableTest, EditOnAnEmptyTableBeginsANewRecord)
{
    table.open(dataFolder());
    // With no record to edit, edit begins an insert; a second edit leaves the new record as it is.
    table.edit();
    EXPECT_EQ(table.state(), DeskTable::State::Insert);
    table.setField("desktop", "first");
    table.edit(); // no effect while the record is new
    EXPECT_EQ(table.state(), DeskTable::State::Insert);
    table.post();
    EXPECT_EQ(table.recordCount(), 1);
}

TEST_F(DeskTableTest, PostInBrowseStateDoesNothing)
{
    table.open(dataFolder());
    addDesk("a");
    table.post();
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.state(), DeskTable::State::Browse);
}

TEST_F(DeskTableTest, WritingOutsideEditIsAnError)
{
    table.open(dataFolder());
    addDesk("a");
    // The failed write must leave the field unchanged.
    EXPECT_THROW(table.setField("color", "clRed"), StoreError);
    EXPECT_EQ(table.field("color"), "clteal");
}

TEST_F(DeskTableTest, UnknownColumnsAreErrorsAndNamesIgnoreCase)
{
    table.open(dataFolder());
    addDesk("a");
    // Column names are matched without regard to case; "visible1" and "param" are unknown even
    // though "param1" is a column.
    EXPECT_THROW(table.field("nothing"), StoreError);
    EXPECT_THROW(table.field("visible1"), StoreError);
    EXPECT_EQ(table.field("DESKTOP"), "a");
    table.edit();
    EXPECT_THROW(table.setField("param", "x"), StoreError);
    table.setField("Param1", "-x");
    table.post();
    EXPECT_EQ(table.field("param1"), "-x");
}

TEST_F(DeskTableTest, DeleteMovesToTheFollowingOrThePrecedingRecord)
{
    table.open(dataFolder());
    for (const char *name : {"a", "b", "c", "d"})
        addDesk(name);
    ASSERT_TRUE(table.locate("b"));
    // Deleting moves to the following record; with none after, as for "d", it moves to the
    // preceding one.
    table.deleteRecord();
    EXPECT_EQ(table.currentDeskName(), "c");
    EXPECT_EQ(table.recordCount(), 3);
    ASSERT_TRUE(table.locate("d"));
    table.deleteRecord();
    EXPECT_EQ(table.currentDeskName(), "c");
    EXPECT_EQ(namesInOrder(), QStringList({"a", "c"}));
    table.first();
    table.deleteRecord();
    // The cursor moves to "c" and then the table is empty; a further delete is an error and the
    // deletions persist.
    table.deleteRecord();
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.currentDeskName(), "");
    EXPECT_THROW(table.deleteRecord(), StoreError);
    table.close();
    table.open(dataFolder());
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(DeskTableTest, DeleteDuringInsertOnlyCancels)
{
    table.open(dataFolder());
    addDesk("a");
    table.insert();
    table.setField("desktop", "b");
    // During an insert, delete discards the new record and removes nothing stored.
    table.deleteRecord();
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.currentDeskName(), "a");
}

TEST_F(DeskTableTest, TextsAreCutToTheirWidthWhenPosted)
{
    table.open(dataFolder());
    table.insert();
    // Each width is seen after posting: desktop and labelcapt7 keep 30 characters, color 20, path
    // 150, path2 100, param48 50, and bildstretch and visible3 keep 6, so "stretched" becomes
    // "stretc".
    const QString longText(200, 'x');
    table.setField("desktop", longText);
    table.setField("color", longText);
    table.setField("bildstretch", "stretched");
    table.setField("path", longText);
    table.setField("path2", longText);
    table.setField("param48", longText);
    table.setField("labelcapt7", longText);
    table.setField("visible3", "falsehood");
    EXPECT_EQ(table.field("desktop").size(), 200); // not cut before the post
    table.post();
    EXPECT_EQ(table.field("desktop"), QString(30, 'x'));
    EXPECT_EQ(table.field("color").size(), 20);
    EXPECT_EQ(table.field("bildstretch"), "stretc");
    EXPECT_EQ(table.field("path").size(), 150);
    EXPECT_EQ(table.field("path2").size(), 100);
    EXPECT_EQ(table.field("param48").size(), 50);
    EXPECT_EQ(table.field("labelcapt7").size(), 30);
    EXPECT_EQ(table.field("visible3"), "falseh");
    // The stored name is the cut one, and locate still ignores case on it.
    EXPECT_TRUE(table.locate(QString(30, 'X')));
    table.close();
    table.open(dataFolder());
    EXPECT_EQ(table.field("path").size(), 150);
    EXPECT_EQ(table.field("desktop").size(), 30);
}

TEST_F(DeskTableTest, WidthsCountCharactersNotBytes)
{
    table.open(dataFolder());
    table.insert();
    // Cutting counts characters: 40 umlauts become 30; 40 emoji become 30 characters, which take
    // 60 UTF-16 units in the QString.
    const QString umlauts(40, QChar(0x00FC));
    QString emoji;
    for (int i = 0; i < 40; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    table.setField("desktop", umlauts);
    table.setField("labelcapt", emoji);
    table.post();
    EXPECT_EQ(table.field("desktop"), QString(30, QChar(0x00FC)));
    EXPECT_EQ(table.field("labelcapt").size(), 60);
    table.close();
    table.open(dataFolder());
    EXPECT_EQ(table.field("desktop"), QString(30, QChar(0x00FC)));
    EXPECT_EQ(table.field("labelcapt").size(), 60);
}

TEST_F(DeskTableTest, PositionsAreIntegers)
{
    table.open(dataFolder());
    addDesk("a");
    table.edit();
    // Only plain integers within 32-bit range are taken: letters, decimals, exponents, a leading
    // space and 2147483648 are refused, and each refusal leaves the field empty.
    EXPECT_THROW(table.setField("left", "abc"), StoreError);
    EXPECT_THROW(table.setField("left", "12.5"), StoreError);
    EXPECT_THROW(table.setField("top7", "1e3"), StoreError);
    EXPECT_THROW(table.setField("top7", " 4"), StoreError);
    EXPECT_THROW(table.setField("top7", "2147483648"), StoreError);
    EXPECT_EQ(table.field("left"), "");
    table.setField("left", "400");
    table.setField("top", "-20");
    // A leading plus is accepted and dropped, so the field reads back as "7".
    table.setField("left48", "+7");
    table.setField("top48", "2147483647");
    // Written as a subtraction because the literal 2147483648 does not fit in int.
    table.setIntField("left2", -2147483647 - 1);
    // The slot setters reach the numbered columns: slot 2 of Top is top2 and slot 2 of Left is
    // left2.
    table.setSlotIntField(SlotFamily::Top, 2, 90);
    table.post();
    EXPECT_EQ(table.intField("left"), 400);
    EXPECT_EQ(table.intField("top"), -20);
    EXPECT_EQ(table.field("left48"), "7");
    EXPECT_EQ(table.intField("top48"), 2147483647);
    EXPECT_EQ(table.slotIntField(SlotFamily::Left, 2), -2147483647 - 1);
    EXPECT_EQ(table.slotIntField(SlotFamily::Top, 2), 90);
    EXPECT_THROW(table.intField("left3"), StoreError); // never written: empty
    table.edit();
    table.setField("left", ""); // an empty text clears the position
    table.post();
    EXPECT_EQ(table.field("left"), "");
    EXPECT_THROW(table.intField("left"), StoreError);
    EXPECT_THROW(table.intField("desktop"), StoreError); // "a" is no number
    table.close();
    // In SQL, "left" is quoted because LEFT is a keyword; the cleared position is stored as NULL,
    // not as an empty text, and top as an integer.
    EXPECT_EQ(
        query(dataFolder() + "/dbdetails.db", "SELECT typeof(\"left\"), typeof(top), top FROM dbdetails"),
        QStringList({"null|integer|-20"}));
}

TEST_F(DeskTableTest, NameSignalFollowsTheCursorOutsideSuspension)
{
    table.open(dataFolder());
    // Per desk: the blank new record shows "" (not sent for the first desk because nothing was
    // shown yet), then writing the name shows it.
    addDesk("a");
    addDesk("b");
    addDesk("c");
    EXPECT_EQ(shown, QStringList({"a", "", "b", "", "c"})); // each insert shows the blank name
    shown.clear();

    table.first();
    EXPECT_EQ(shown, QStringList({"a"}));
    table.first(); // no change, no signal
    EXPECT_EQ(shown, QStringList({"a"}));
    shown.clear();

    // Suspensions nest: after two disables, the first enable keeps signals suspended, and the
    // second sends the final name "c" once instead of "b" and then "c".
    table.disableControls();
    table.disableControls();
    table.next();
    table.next();
    table.enableControls();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(table.controlsDisabled());
    table.enableControls();
    EXPECT_FALSE(table.controlsDisabled());
    EXPECT_EQ(shown, QStringList({"c"}));
    shown.clear();

    // A suspension that ends on the name shown before reports nothing.
    {
        // The guard ends the suspension when it goes out of scope; first then last ends on "c",
        // which was already shown, so nothing is sent.
        ControlsDisabled quiet(table);
        table.first();
        table.last();
    }
    EXPECT_TRUE(shown.isEmpty());
    table.enableControls(); // an unmatched resume does nothing
    EXPECT_FALSE(table.controlsDisabled());

    // Renaming the current desk shows the new name at once.
    table.edit();
    // The name signal follows the field as soon as it is written, and cancel sends the restored
    // name.
    table.setField("desktop", "renamed");
    EXPECT_EQ(shown, QStringList({"renamed"}));
    table.cancel();
    EXPECT_EQ(shown, QStringList({"renamed", "c"}));
    shown.clear();

    table.locate("a");
    // locate sends "a", and the delete then moves to "b" and sends it.
    table.deleteRecord();
    EXPECT_EQ(shown, QStringList({"a", "b"}));
}

TEST_F(DeskTableTest, ReceiversMayUseTheTableWhileNotified)
{
    table.open(dataFolder());
    addDesk("a");
    addDesk("b");
    QStringList colours;
    // The receiver reads the table inside the signal, so the cursor must already stand on the new
    // record when it is sent.
    QObject::connect(&table, &DeskTable::currentDeskNameChanged, [&](const QString &name) {
        if (!name.isEmpty())
            colours << table.field("color") + ":" + table.currentDeskName();
    });
    table.first();
    EXPECT_EQ(colours, QStringList({"clteal:a"}));
}

namespace {

// The CREATE TABLE statement of a desk table whose columns are those of deskColumns(), with each
// column's type given by `type`.
QByteArray createTableStatement(const std::function<QString(const DeskColumn &)> &type, int swapFirst = -1)
{
    QStringList defs;
    for (const auto &c : deskColumns())
        defs << "\"" + c.name + "\" " + type(c);
    // Swaps the column at swapFirst with the next one, so that one pair is out of its expected
    // order.
    if (swapFirst >= 0)
        defs.swapItemsAt(swapFirst, swapFirst + 1);
    return ("CREATE TABLE dbdetails (" + defs.join(",") + ")").toUtf8();
}

QString declaredType(const DeskColumn &c)
{
    // Declared type matching the column kind; the table reads it back as the expected layout.
    return c.integer ? "INTEGER" : "TEXT";
}

// A data file the table refuses to open: how it is made, and what the error names.
struct RefusedFile {
    // Used as the test name and in failure output.
    const char *name;
    // Writes the bad file at the given path before the table opens it.
    std::function<void(const QString &path)> make;
    // Texts that the StoreError message must each contain.
    QStringList named;
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const RefusedFile &file, std::ostream *os)
{
    *os << file.name;
}

class DeskTableRefusal : public DeskTableTest, public ::testing::WithParamInterface<RefusedFile> {};

const RefusedFile kRefusedFiles[] = {
    {"OtherColumns",
     [](const QString &path) {
         // Three columns in place of 294; the third is named "picture" where "image" is expected,
         // and the error must name both the column count and this first name that differs.
         execSql(path, "CREATE TABLE dbdetails (desktop TEXT, color TEXT, picture TEXT); INSERT INTO dbdetails "
                       "VALUES ('x','y','z')");
     },
     {"dbdetails", u"Anzahl der Spalten 3, erwartet werden 294"_qs,
      u"Spalte 3 heißt \"picture\", erwartet wird \"image\""_qs}},
    {"AColumnOutOfPlace",
     [](const QString &path) { execSql(path, createTableStatement(declaredType, 1).constData()); },
     {"dbdetails", "\"image\"", "\"color\""}},
    {"APositionColumnOfTextType",
     [](const QString &path) {
         // Only top5 gets a text type, so the error must name that column.
         execSql(path, createTableStatement([](const DeskColumn &c) {
                           return c.name == "top5" ? QString("TEXT") : declaredType(c);
                       }).constData());
     },
     {"top5"}},
    {"NoDatabase",
     [](const QString &path) {
         // Bytes that do not begin with the SQLite file header, so the file is no database at all.
         QFile f(path);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray(5000, 'j'));
     },
     {"dbdetails"}},
};

} // namespace

// The table is refused, nothing of the file is changed, and the error names what is wrong.
TEST_P(DeskTableRefusal, IsRefusedUntouchedAndNamed)
{
    // The folder must exist so make can write the file before the table sees it.
    QDir().mkpath(dataFolder());
    const QString path = dataFolder() + "/dbdetails.db";
    GetParam().make(path);
    // Read before open so any change to the file made by the refused open shows in the comparison.
    const QByteArray before = fileBytes(path);
    try {
        table.open(dataFolder());
        FAIL() << "opened the table";
    } catch (const StoreError &e) {
        for (const QString &part : GetParam().named)
            EXPECT_TRUE(e.text().contains(part)) << e.what() << " does not name " << part.toStdString();
    }
    EXPECT_FALSE(table.isOpen());
    EXPECT_EQ(fileBytes(path), before);
    // A refused open must not leave a write-ahead log file next to the database.
    EXPECT_FALSE(QFile::exists(path + "-wal"));
}

// Each generated test is named after its file case, which must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Files, DeskTableRefusal, ::testing::ValuesIn(kRefusedFiles),
                         [](const ::testing::TestParamInfo<RefusedFile> &info) { return std::string(info.param.name); });

TEST_F(DeskTableTest, ATableWithCompatibleTypesIsAccepted)
{
    QDir().mkpath(dataFolder());
    const QString path = dataFolder() + "/dbdetails.db";
    QStringList defs;
    for (const auto &c : deskColumns())
        defs << c.name.toUpper() +
                    (c.integer ? QString(" INT") : QString(" VARCHAR(" + QString::number(c.width) + ")"));
    // Only two columns are filled; the others stay NULL in the stored row.
    execSql(path, ("CREATE TABLE dbdetails (" + defs.join(",") +
                   "); INSERT INTO dbdetails (desktop, left) VALUES ('old', 5)")
                      .toUtf8()
                      .constData());
    table.open(dataFolder());
    EXPECT_EQ(table.currentDeskName(), "old");
    EXPECT_EQ(table.intField("left"), 5);
}

TEST_F(DeskTableTest, OperationsOnAClosedTableAreErrors)
{
    // On a closed table, moving and inserting are errors, while reading a field or the count gives
    // an empty answer.
    EXPECT_FALSE(table.isOpen());
    EXPECT_THROW(table.first(), StoreError);
    EXPECT_THROW(table.insert(), StoreError);
    EXPECT_EQ(table.field("desktop"), "");
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(DeskTableTest, ANestedDataFolderIsCreated)
{
    const QString nested = dir.filePath("a/b/data");
    // Every missing folder on the path is created, not only the last one.
    table.open(nested);
    EXPECT_TRUE(QFile::exists(nested + "/dbdetails.db"));
}

TEST_F(DeskTableTest, EveryColumnRoundTrips)
{
    table.open(dataFolder());
    table.insert();
    const auto &columns = deskColumns();
    // Each column gets a value of its own; integer columns get i * 3 - 400, negative for the first
    // columns, so signs are tested too.
    for (int i = 0; i < kColumnCount; ++i)
        table.setField(columns[i].name,
                       columns[i].integer ? QString::number(i * 3 - 400) : "v" + QString::number(i));
    table.post();
    table.close();
    table.open(dataFolder());
    for (int i = 0; i < kColumnCount; ++i)
        EXPECT_EQ(table.field(columns[i].name),
                  columns[i].integer ? QString::number(i * 3 - 400) : "v" + QString::number(i));
}

TEST_F(DeskTableTest, RefreshReadsChangesOfAnotherProgram)
{
    table.open(dataFolder());
    addDesk("a");
    addDesk("b");
    ASSERT_TRUE(table.locate("b"));
    // Changes made through another connection, as by another program, while the table is open.
    execSql(table.databasePath(), "INSERT INTO dbdetails (desktop) VALUES ('c'); UPDATE dbdetails SET color "
                                  "= 'clRed' WHERE desktop = 'b'");
    // The count stays stale until refresh reads the file again.
    EXPECT_EQ(table.recordCount(), 2);
    table.refresh();
    // refresh keeps the cursor on the same record, "b", and shows its changed colour.
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(table.currentDeskName(), "b");
    EXPECT_EQ(table.field("color"), "clRed");
    EXPECT_TRUE(table.locate("C"));
    // The current record "c" is removed behind the table; refresh moves to the nearest one, "b",
    // and sends its name.
    execSql(table.databasePath(), "DELETE FROM dbdetails WHERE desktop = 'c'");
    table.refresh();
    EXPECT_EQ(table.currentDeskName(), "b"); // its record is gone: the nearest one
    EXPECT_EQ(shown.back(), "b");
}

TEST_F(DeskTableTest, PostingAnEditOfARecordThatAnotherProgramRemovedIsAnError)
{
    table.open(dataFolder());
    addDesk("a");
    addDesk("b");
    ASSERT_TRUE(table.locate("a"));
    EXPECT_EQ(table.field("color"), "clteal"); // the record is read, as drawing it does
    // The record is deleted after the table has read it, so the table still holds its fields when
    // the edit begins.
    execSql(table.databasePath(), "DELETE FROM dbdetails WHERE desktop = 'a'");
    table.edit();
    table.setSlotIntField(SlotFamily::Left, 1, 123);
    EXPECT_THROW(table.post(), StoreError);
    EXPECT_EQ(table.state(), DeskTable::State::Edit); // nothing was stored: the edit is still pending
    // Shows directly in the file that the failed post stored nothing.
    EXPECT_EQ(query(table.databasePath(), "SELECT desktop FROM dbdetails"), QStringList({"b"}));
    table.cancel();
}

TEST_F(DeskTableTest, ControlsResumeAlsoWhenAnErrorEndsTheWork)
{
    table.open(dataFolder());
    addDesk("a");
    addDesk("b");
    shown.clear();
    try {
        // The guard's destructor runs while the error leaves the block, so the suspension ends and
        // the moved-to name "a" is still sent.
        ControlsDisabled quiet(table);
        table.first();
        table.intField("left"); // empty: an error
        FAIL();
    } catch (const StoreError &) {
    }
    EXPECT_FALSE(table.controlsDisabled());
    EXPECT_EQ(shown, QStringList({"a"}));

    // An error of a receiver at the resume reaches the caller.
    QObject::connect(&table, &DeskTable::currentDeskNameChanged,
                     [this](const QString &) { table.intField("top"); });
    // The last() call moves from "a" to "b"; the receiver's error at the resume must reach the
    // caller.
    EXPECT_THROW(
        {
            ControlsDisabled quiet(table);
            table.last();
        },
        StoreError);
    // The suspension must be over and the move kept even though the resume threw.
    EXPECT_FALSE(table.controlsDisabled());
    EXPECT_EQ(table.currentDeskName(), "b");
}
