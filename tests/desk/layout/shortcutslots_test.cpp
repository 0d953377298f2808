// The plain shortcut rules: slot search, name proposals, wrap blank, copy and move between desks.

#include "desk/layout/shortcutplacement.h"
#include "desk/layout/shortcutslots.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace tavrin {
namespace {

// Each case first sets every flag back to "true" and then changes only its own slots, so no case
// depends on an earlier one. With no free slot, firstFreeSlot gives 0, or its second argument when
// one is passed (17 here).
TEST(SlotSearchTest, TakesTheLowestSlotWhoseFlagIsExactlyFalse)
{
    QTemporaryDir dir;
    DeskTable table;
    // The table works on the temporary directory, so every run starts from an empty store that is
    // removed with `dir`.
    table.open(dir.path());
    table.insert();
    // The "desktop" field holds the desk's name, the same name that locate and currentDeskName use
    // elsewhere in these tests.
    table.setField(u"desktop"_qs, u"online"_qs);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        table.setSlotField(SlotFamily::Visible, slot, u"true"_qs);
    // Posting commits the inserted record before firstFreeSlot reads it.
    table.post();
    EXPECT_EQ(firstFreeSlot(table), 0);
    EXPECT_EQ(firstFreeSlot(table, 17), 17);

    struct Case {
        std::map<int, QString> flags; // changed from "true"
        int expected;
    };
    // The lowest slot wins (3 before 7). An empty text is not free, so the second case finds 7.
    // "False" and "false " with a trailing blank both fail the exact match, so nothing is free and
    // the result is 0. Slot 48 shows that the search reaches the last slot.
    const Case cases[] = {
        {{{3, u"false"_qs}, {7, u"false"_qs}}, 3},          // slot 3 freed among used ones is reused
        {{{3, u""_qs}, {7, u"false"_qs}}, 7},               // an empty flag is not free
        {{{3, u"False"_qs}, {4, u"false "_qs}}, 0},         // only exactly "false" is free
        {{{48, u"false"_qs}}, 48},
    };
    for (const Case &c : cases) {
        // edit reopens the posted record so that the next case can overwrite its flags.
        table.edit();
        for (int slot = 1; slot <= kSlotCount; ++slot)
            table.setSlotField(SlotFamily::Visible, slot, u"true"_qs);
        for (const auto &[slot, flag] : c.flags)
            table.setSlotField(SlotFamily::Visible, slot, flag);
        table.post();
        EXPECT_EQ(firstFreeSlot(table), c.expected) << c.expected;
    }
}

TEST(HoveredSlotTest, OnlyTheDecimalTextsOneToFortyEightMatch)
{
    // Only plain decimal texts from 1 to 48 give a slot. A leading zero ("01"), a leading blank ("
    // 3"), 0, 49, words and the empty text all give 0.
    const std::pair<const char *, int> cases[] = {{"1", 1},  {"48", 48}, {"Editverk", 0}, {"0", 0},
                                                  {"49", 0}, {"01", 0},  {" 3", 0},       {"", 0}};
    for (const auto &[text, slot] : cases)
        EXPECT_EQ(hoveredSlotNumber(QString::fromLatin1(text)), slot) << text;
}

TEST(NameProposalTest, FileNameWithoutItsExtension)
{
    // Only the last suffix is cut ("archive.tar.gz" becomes "archive.tar"). A name that starts
    // with a dot stays whole, and a trailing dot is dropped. A dot in a folder part of the path
    // ("my.app") is ignored. A path ending in a slash gives an empty proposal.
    const std::pair<const char *, const char *> cases[] = {
        {"/home/anna/readme.txt", "readme"},  {"/usr/local/bin/run.bat", "run"},
        {"/usr/bin/firefox", "firefox"},      {"/home/anna/.bashrc", ".bashrc"},
        {"a.jpeg", "a"},                      {"/srv/archive.tar.gz", "archive.tar"},
        {"/home/anna/notes.", "notes"},       {"/home/anna/", ""},
        {"/opt/my.app/start", "start"},       {"", ""},
    };
    for (const auto &[path, proposal] : cases)
        EXPECT_EQ(proposeFileName(QString::fromUtf8(path)), QString::fromUtf8(proposal)) << path;
}

TEST(NameProposalTest, FolderLastPathComponent)
{
    // A folder proposal is the last component as it stands, dots included. The root and a trailing
    // slash both give an empty text.
    const std::pair<const char *, const char *> cases[] = {
        {"/home/anna/Bilder", "Bilder"}, {"/", ""}, {"/home/anna/", ""}, {"/srv/web.site", "web.site"},
        {"Musik", "Musik"},
    };
    for (const auto &[path, proposal] : cases)
        EXPECT_EQ(proposeFolderName(QString::fromUtf8(path)), QString::fromUtf8(proposal)) << path;
}

TEST(WrapBlankTest, FifteenthCharacterOfLongNamesWithoutLosingAny)
{
    // The blank goes before the 15th character: "abcdefghijklmnop" keeps its first 14 characters,
    // then a blank, then "op". A 29-character name grows to 30 and a 30-character one is left as
    // it is, so no character is lost. In "Mein Programm ist gut" the 14th character is already a
    // blank, so a second blank follows it.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"abcdefghijklmno", "abcdefghijklmno"},                                  // 15: unchanged
        {"abcdefghijklmnop", "abcdefghijklmn op"},                               // 16
        {"abcdefghijklmnopqrstuvwxyz012", "abcdefghijklmn opqrstuvwxyz012"},     // 29: 30 with the blank
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwxyz0123"},    // 30: stays whole
        {"Mein Programm ist gut", "Mein Programm  ist gut"},
    };
    for (const auto &[name, caption] : cases) {
        const QString result = insertWrapBlank(QString::fromUtf8(name));
        EXPECT_EQ(result, QString::fromUtf8(caption)) << name;
        // Every result, changed or not, must fit within kCaptionWidth.
        EXPECT_LE(result.size(), kCaptionWidth) << name;
    }
}

// Desks "Arbeit" (source) and "Spiele" with seeded slots, and what transfers leave behind.
class TransferTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test before open is given the path of a directory that could not be made.
        ASSERT_TRUE(dir.isValid());
        table.open(dir.path());
    }

    // Adds a desk whose slots 1..used are taken (caption "<desk> <n>", param "-p<n>", position
    // n*10, n*20); all others free with old values.
    void addDesk(const QString &name, int used)
    {
        table.insert();
        table.setField(u"desktop"_qs, name);
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            table.setSlotField(SlotFamily::Visible, slot, slot <= used ? u"true"_qs : u"false"_qs);
            table.setSlotField(SlotFamily::LabelCapt, slot, QStringLiteral("%1 %2").arg(name).arg(slot));
            table.setSlotField(SlotFamily::Path, slot, QStringLiteral("/opt/%1/%2").arg(name).arg(slot));
            table.setSlotField(SlotFamily::Param, slot, QStringLiteral("-p%1").arg(slot));
            // Positions grow with the slot number, so slot 7 stands at 70,140, which the copy test
            // expects to see carried over.
            table.setSlotIntField(SlotFamily::Left, slot, slot * 10);
            table.setSlotIntField(SlotFamily::Top, slot, slot * 20);
        }
        table.post();
    }

    // The request that the window sends for slot `slot` of the current desk, unedited.
    TransferRequest request(TransferMode mode, int slot, const QString &target)
    {
        TransferRequest r;
        r.mode = mode;
        r.sourceSlot = slot;
        // The edits start as the slot's current caption, path and parameter. Tests that change
        // `edits` afterwards make them differ from the `caption` and `path` snapshot taken just
        // below.
        r.edits = {table.slotField(SlotFamily::LabelCapt, slot), table.slotField(SlotFamily::Path, slot),
                   table.slotField(SlotFamily::Param, slot)};
        r.caption = r.edits.caption;
        r.path = r.edits.path;
        r.targetDesk = target;
        return r;
    }

    QString slotText(const QString &desk, SlotFamily family, int slot)
    {
        // The current desk is remembered and located again afterwards, so reading another desk's
        // field leaves the caller on the desk it was on.
        const QString current = table.currentDeskName();
        EXPECT_TRUE(table.locate(desk));
        const QString text = table.slotField(family, slot);
        table.locate(current);
        return text;
    }

    // `dir` is declared before `table`, so the table is destroyed first, while its directory still
    // exists.
    QTemporaryDir dir;
    DeskTable table;
};

TEST_F(TransferTest, CopyToAnotherDeskTakesItsLowestFreeSlotWithParametersAndPosition)
{
    addDesk(u"Arbeit"_qs, 10);
    addDesk(u"Spiele"_qs, 2);
    ASSERT_TRUE(table.locate(u"Arbeit"_qs));
    // The lower-case "spiele" still finds desk "Spiele". Spiele has slots 1 and 2 in use, so the
    // copy takes slot 3.
    const TransferResult result = transferShortcut(table, request(TransferMode::Copy, 7, u"spiele"_qs));
    EXPECT_EQ(result.outcome, TransferResult::Outcome::Done);
    EXPECT_EQ(result.targetSlot, 3);
    EXPECT_EQ(result.caption, u"Arbeit 7"_qs);
    // After a transfer the target desk is the current one.
    EXPECT_EQ(table.currentDeskName(), u"Spiele"_qs);
    EXPECT_EQ(table.slotField(SlotFamily::Visible, 3), u"true"_qs);
    EXPECT_EQ(table.slotField(SlotFamily::LabelCapt, 3), u"Arbeit 7"_qs);
    EXPECT_EQ(table.slotField(SlotFamily::Path, 3), u"/opt/Arbeit/7"_qs);
    EXPECT_EQ(table.slotField(SlotFamily::Param, 3), u"-p7"_qs);
    EXPECT_EQ(table.slotIntField(SlotFamily::Left, 3), 70);
    EXPECT_EQ(table.slotIntField(SlotFamily::Top, 3), 140);
    // A copy leaves the source slot shown.
    EXPECT_EQ(slotText(u"Arbeit"_qs, SlotFamily::Visible, 7), u"true"_qs);
}

TEST_F(TransferTest, CopyToItsOwnDeskDuplicatesIntoTheFirstFreeSlot)
{
    addDesk(u"Arbeit"_qs, 10);
    ASSERT_TRUE(table.locate(u"Arbeit"_qs));
    // "ARBEIT" names the source desk itself. Slots 1 to 10 are in use, so the duplicate goes to 11
    // and slot 4 stays.
    const TransferResult result = transferShortcut(table, request(TransferMode::Copy, 4, u"ARBEIT"_qs));
    EXPECT_EQ(result.outcome, TransferResult::Outcome::Done);
    EXPECT_EQ(result.targetSlot, 11);
    EXPECT_EQ(table.slotField(SlotFamily::LabelCapt, 11), u"Arbeit 4"_qs);
    EXPECT_EQ(table.slotField(SlotFamily::Visible, 4), u"true"_qs);
    EXPECT_EQ(table.slotField(SlotFamily::Visible, 11), u"true"_qs);
}

TEST_F(TransferTest, MoveToAnotherDeskFreesTheSourceAfterWritingTheTarget)
{
    addDesk(u"Arbeit"_qs, 10);
    addDesk(u"Spiele"_qs, 0);
    ASSERT_TRUE(table.locate(u"Arbeit"_qs));
    const TransferResult result = transferShortcut(table, request(TransferMode::Move, 5, u"Spiele"_qs));
    EXPECT_EQ(result.outcome, TransferResult::Outcome::Done);
    EXPECT_EQ(result.targetSlot, 1);
    EXPECT_EQ(table.currentDeskName(), u"Spiele"_qs);
    EXPECT_EQ(table.slotField(SlotFamily::LabelCapt, 1), u"Arbeit 5"_qs);
    // The source flag is set to "false" only after the target has been written.
    EXPECT_EQ(slotText(u"Arbeit"_qs, SlotFamily::Visible, 5), u"false"_qs);
    // The freed slot keeps its values behind the flag.
    EXPECT_EQ(slotText(u"Arbeit"_qs, SlotFamily::LabelCapt, 5), u"Arbeit 5"_qs);
}

TEST_F(TransferTest, MoveToItsOwnDeskTakesALowerFreeSlotOrStaysWhereItIs)
{
    addDesk(u"Arbeit"_qs, 10);
    ASSERT_TRUE(table.locate(u"Arbeit"_qs));
    table.edit();
    table.setSlotField(SlotFamily::Visible, 2, u"false"_qs);
    table.post();
    // Slot 2 is free and lower than 6, so the shortcut moves there and slot 6 is freed.
    TransferResult result = transferShortcut(table, request(TransferMode::Move, 6, u"Arbeit"_qs));
    EXPECT_EQ(result.targetSlot, 2);
    EXPECT_EQ(table.slotField(SlotFamily::Visible, 6), u"false"_qs);
    EXPECT_EQ(table.slotField(SlotFamily::Path, 2), u"/opt/Arbeit/6"_qs);

    // The free slots are now 6 and 11 upward, none lower than 3, so slot 3 keeps the shortcut
    // where it is.
    result = transferShortcut(table, request(TransferMode::Move, 3, u"Arbeit"_qs));
    EXPECT_EQ(result.outcome, TransferResult::Outcome::Done);
    EXPECT_EQ(result.targetSlot, 3);
    EXPECT_EQ(table.slotField(SlotFamily::Visible, 3), u"true"_qs);
    EXPECT_EQ(table.slotField(SlotFamily::LabelCapt, 3), u"Arbeit 3"_qs);
}

// A copy or a moved shortcut that would lie on a shown shortcut of the target desk goes to the
// nearest free place of the drag grid; where its place is free it keeps it.
struct LandingCase {
    const char *label;
    TransferMode mode;
    const char *target;
    // Left as 0,0 where the target is Arbeit itself, since Spiele's slot 1 plays no part then.
    QPoint standing; // where slot 1 of "Spiele" stands
    QPoint lands;    // where the shortcut ends up
};

// Combines the desk fixture of TransferTest with a LandingCase parameter.
class TransferLandingTest : public TransferTest, public testing::WithParamInterface<LandingCase> {};

TEST_P(TransferLandingTest, ItLandsWhereItCanBeSeen)
{
    const LandingCase &c = GetParam();
    addDesk(u"Arbeit"_qs, 3);
    addDesk(u"Spiele"_qs, 1);
    // This edit still reaches Spiele, the record added last, because Arbeit is only located
    // afterwards.
    table.edit();
    table.setSlotIntField(SlotFamily::Left, 1, c.standing.x());
    table.setSlotIntField(SlotFamily::Top, 1, c.standing.y());
    table.post();
    ASSERT_TRUE(table.locate(u"Arbeit"_qs));
    // Slot 2 of Arbeit stands on the grid at 180,88; slots 1 and 3 well away from it.
    table.edit();
    table.setSlotIntField(SlotFamily::Left, 1, 500);
    table.setSlotIntField(SlotFamily::Top, 1, 488);
    table.setSlotIntField(SlotFamily::Left, 2, 180);
    table.setSlotIntField(SlotFamily::Top, 2, 88);
    table.setSlotIntField(SlotFamily::Left, 3, 900);
    table.setSlotIntField(SlotFamily::Top, 3, 808);
    table.post();
    const TransferResult result = transferShortcut(table, request(c.mode, 2, QString::fromLatin1(c.target)));
    ASSERT_EQ(result.outcome, TransferResult::Outcome::Done);
    // Reads the position stored in whichever slot the transfer chose.
    EXPECT_EQ(QPoint(table.slotIntField(SlotFamily::Left, result.targetSlot),
                     table.slotIntField(SlotFamily::Top, result.targetSlot)),
              c.lands);
    EXPECT_EQ(table.slotField(SlotFamily::Visible, result.targetSlot), u"true"_qs);
}

const LandingCase kLandingCases[] = {
    // On its own desk the copy always meets the original: the nearest grid place, the first in
    // reading order among the four equally near ones (a row above).
    {"copyOnItsOwnDesk", TransferMode::Copy, "Arbeit", {}, {180, 8}},
    // A move on its own desk leaves its place first: it stays where it stands.
    {"moveOnItsOwnDesk", TransferMode::Move, "Arbeit", {}, {180, 88}},
    // Another desk with a shortcut at the same place, or one overlapping it.
    {"copyOntoAShortcut", TransferMode::Copy, "Spiele", {180, 88}, {180, 8}},
    {"moveOntoAnOverlappingShortcut", TransferMode::Move, "Spiele", {200, 100}, {180, 8}},
    // Another desk where the place is free: the position as it was.
    {"copyToAFreePlace", TransferMode::Copy, "Spiele", {260, 88}, {180, 88}},
};
// gtest test names may only hold letters, digits and underscores, so the labels are written in
// that form.
INSTANTIATE_TEST_SUITE_P(Cases, TransferLandingTest, testing::ValuesIn(kLandingCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(NearestFreeGridPlaceTest, TheNearestUntakenPlaceOfTheGridOrTheWantedOneWhenAllAreTaken)
{
    // The second argument says whether a grid place is taken.
    const auto none = [](QPoint) { return false; };
    // 187,95 is nearest to the grid place 180,88.
    EXPECT_EQ(nearestFreeGridPlace({187, 95}, none), QPoint(180, 88));
    // A point above and left of the grid goes to the first place, 25,8.
    EXPECT_EQ(nearestFreeGridPlace({-50, -50}, none), QPoint(25, 8));
    const auto firstRow = [](QPoint place) { return place.y() == 8; };
    // With the whole first row taken, the row below is the nearest free one.
    EXPECT_EQ(nearestFreeGridPlace({187, 0}, firstRow), QPoint(180, 88));
    const auto all = [](QPoint) { return true; };
    // With every place taken, the wanted point comes back unchanged rather than being snapped.
    EXPECT_EQ(nearestFreeGridPlace({187, 95}, all), QPoint(187, 95));
}

// A full target desk and a name that no desk has leave the flags of both desks as they were.
struct RefusedCase {
    const char *name;
    TransferMode mode;
    const char *target;
    TransferResult::Outcome outcome;
    const char *currentAfter;
    // Lets gtest print a case by its name in failure messages instead of dumping its bytes.
    friend void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }
};

class TransferRefusedTest : public TransferTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(TransferRefusedTest, BothDesksKeepTheirShortcuts)
{
    const RefusedCase &c = GetParam();
    addDesk(u"Arbeit"_qs, 10);
    // Voll has all its slots in use, so a transfer to it finds no free slot.
    addDesk(u"Voll"_qs, kSlotCount);
    ASSERT_TRUE(table.locate(u"Arbeit"_qs));
    const TransferResult result = transferShortcut(table, request(c.mode, 5, QString::fromUtf8(c.target)));
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(table.currentDeskName(), QString::fromUtf8(c.currentAfter));
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Both desks are checked slot by slot for flags, and Voll for captions too, so a refused
        // transfer must write nothing.
        EXPECT_EQ(slotText(u"Arbeit"_qs, SlotFamily::Visible, slot), slot <= 10 ? u"true"_qs : u"false"_qs);
        EXPECT_EQ(slotText(u"Voll"_qs, SlotFamily::Visible, slot), u"true"_qs);
        EXPECT_EQ(slotText(u"Voll"_qs, SlotFamily::LabelCapt, slot), QStringLiteral("Voll %1").arg(slot));
    }
}

const RefusedCase kRefusedCases[] = {
    {"CopyToFullDesk", TransferMode::Copy, "voll", TransferResult::Outcome::TargetFull, "Voll"},
    {"MoveToFullDesk", TransferMode::Move, "Voll", TransferResult::Outcome::TargetFull, "Voll"},
    {"CopyToNoDesk", TransferMode::Copy, "Desktops", TransferResult::Outcome::NoSuchDesk, "Arbeit"},
    {"MoveToNoDesk", TransferMode::Move, "Vol", TransferResult::Outcome::NoSuchDesk, "Arbeit"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TransferRefusedTest, testing::ValuesIn(kRefusedCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TransferTest, EditsBelongToTheSourceAndTheCopyCarriesTheSnapshot)
{
    addDesk(u"Arbeit"_qs, 10);
    addDesk(u"Spiele"_qs, 0);
    ASSERT_TRUE(table.locate(u"Arbeit"_qs));
    TransferRequest r = request(TransferMode::Copy, 2, u"Spiele"_qs);
    r.edits.caption = u"Neuer Name"_qs;
    r.edits.param = u"--neu"_qs;
    // The copy takes its caption from the snapshot ("Arbeit 2") and its parameter from the edits
    // ("--neu"). The edited caption is written to the source slot.
    transferShortcut(table, r);
    EXPECT_EQ(table.slotField(SlotFamily::LabelCapt, 1), u"Arbeit 2"_qs);
    EXPECT_EQ(table.slotField(SlotFamily::Param, 1), u"--neu"_qs);
    EXPECT_EQ(slotText(u"Arbeit"_qs, SlotFamily::LabelCapt, 2), u"Neuer Name"_qs);

    // Nothing of it is written when the target names no desk.
    ASSERT_TRUE(table.locate(u"Arbeit"_qs));
    // The copy left Spiele current and Arbeit was located again, so this request reads Arbeit's
    // slot 3.
    r = request(TransferMode::Move, 3, u"Nirgends"_qs);
    r.edits.caption = u"Verloren"_qs;
    transferShortcut(table, r);
    EXPECT_EQ(table.slotField(SlotFamily::LabelCapt, 3), u"Arbeit 3"_qs);
    // The table is back in Browse, so no edit is left open after the refusal.
    EXPECT_EQ(table.state(), DeskTable::State::Browse);
}

TEST_F(TransferTest, ReportsTheTargetDeskOnceAtTheEnd)
{
    addDesk(u"Arbeit"_qs, 3);
    addDesk(u"Spiele"_qs, 0);
    ASSERT_TRUE(table.locate(u"Arbeit"_qs));
    QStringList reported;
    // Counts every change of the current desk name while the transfer runs.
    QObject::connect(&table, &DeskTable::currentDeskNameChanged, [&](const QString &name) { reported << name; });
    transferShortcut(table, request(TransferMode::Move, 1, u"Spiele"_qs));
    // Exactly one report, carrying the target's name: the locates made along the way report
    // nothing of their own.
    EXPECT_EQ(reported, QStringList{u"Spiele"_qs});
}

TEST(NameProposalTest, LaunchersProposeTheirNameFoldersTheirLastComponentFilesTheirStem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The QFile closes when the lambda returns, so the content is on disk before
    // proposeShortcutName reads it.
    const auto write = [&](const QString &name, const QByteArray &content) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const QString editor = write(u"org.example.Editor.desktop"_qs,
                                 "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Texteditor\nExec=ed\n");
    const QString nameless = write(u"nameless.desktop"_qs, "[Desktop Entry]\nType=Application\nExec=ed\n");
    const QString notes = write(u"notes.txt"_qs, "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Bilder.2024"_qs));
    const struct {
        QString path;
        const char *locale;
        // The launcher's Name[de] wins for "de". For "es", which has no entry of its own, the
        // plain Name is used. A launcher without a Name, a plain file and a launcher path that
        // does not exist all fall back to the file stem. A folder keeps its whole name with its
        // dot, with or without a trailing slash.
        QString proposal;
    } cases[] = {
        {editor, "de", u"Texteditor"_qs},
        {editor, "es", u"Editor"_qs},
        {nameless, "de", u"nameless"_qs},
        {notes, "de", u"notes"_qs},
        {dir.filePath(u"Bilder.2024"_qs), "de", u"Bilder.2024"_qs}, // a folder keeps its dot
        {dir.filePath(u"Bilder.2024/"_qs), "de", u"Bilder.2024"_qs},
        {dir.filePath(u"gone.desktop"_qs), "de", u"gone"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(proposeShortcutName(c.path, QString::fromLatin1(c.locale)), c.proposal) << c.path.toStdString();
}

// A desk with shortcuts at grid places, for dropping onto.
class DropTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        table.open(dir.path());
        // Every slot starts free. Slots 1 and 2 then take the cells 100,88 and 260,88 that the
        // drops must pass over.
        table.insert();
        table.setField(u"desktop"_qs, u"online"_qs);
        for (int slot = 1; slot <= kSlotCount; ++slot)
            table.setSlotField(SlotFamily::Visible, slot, u"false"_qs);
        place(1, 100, 88);
        place(2, 260, 88);
        table.post();
    }
    // Only sets fields, so the caller must have the record in insert or edit state and post it
    // afterwards.
    void place(int slot, int left, int top)
    {
        table.setSlotField(SlotFamily::Visible, slot, u"true"_qs);
        table.setSlotIntField(SlotFamily::Left, slot, left);
        table.setSlotIntField(SlotFamily::Top, slot, top);
    }

    QTemporaryDir dir;
    DeskTable table;
};

TEST_F(DropTest, PositionsStartAtTheSnappedDropPointAndPassOverTakenCells)
{
    const struct {
        const char *what;
        QPoint iconPosition;
        QSize desk;
        int count;
        QList<QPoint> positions;
    } cases[] = {
        {"a free cell", {430, 190}, {1280, 988}, 1, {{420, 168}}},
        {"onward to the right", {170, 150}, {1280, 988}, 3, {{180, 168}, {260, 168}, {340, 168}}},
        {"over taken cells", {95, 80}, {1280, 988}, 3, {{180, 88}, {340, 88}, {420, 88}}},
        {"to the next row", {180, 88}, {380, 988}, 3, {{180, 88}, {340, 88}, {25, 168}}},
        {"the irregular columns", {620, 8}, {1280, 988}, 2, {{580, 8}, {660, 8}}},
        {"above and left of the desk", {-50, -40}, {1280, 988}, 1, {{25, 8}}},
        {"from the last cell to the first", {340, 888}, {380, 988}, 3, {{340, 888}, {25, 8}, {100, 8}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dropPositions(table, c.iconPosition, c.desk, c.count), c.positions) << c.what;
}

// Monitors left of and above the primary (1280 x 988 after its task-bar strip): drops there are
// stored in the primary's pixels, negative, on that monitor's extended grid.
const DeskMonitors kAroundThePrimary{{QRect(0, 0, 1280, 988), QRect(-1024, 0, 1024, 768), QRect(0, -600, 1280, 600)}};
// The extent for caption line height 13, passed with the monitors to the monitor-aware overloads
// below.
const QRect kExtent = shortcutExtent(13);

TEST_F(DropTest, OnAnotherMonitorPositionsFollowItsGrid)
{
    const struct {
        const char *what;
        QPoint iconPosition;
        int count;
        QList<QPoint> positions;
    } cases[] = {
        {"on the primary as on one screen", {430, 190}, 1, {{420, 168}}},
        {"on the primary, taken cells passed over", {95, 80}, 2, {{180, 88}, {340, 88}}},
        {"left of the primary, onward to the right", {-500, 300}, 3, {{-460, 328}, {-380, 328}, {-300, 328}}},
        {"at the left monitor's right edge: the next row from its left", {-110, 88}, 3, {{-140, 88}, {-60, 88}, {-940, 168}}},
        {"above the primary", {300, -200}, 2, {{340, -232}, {420, -232}}},
        {"above, from the last place to the top row", {1180, -90}, 2, {{1220, -72}, {20, -552}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dropPositions(table, c.iconPosition, kAroundThePrimary, kExtent, c.count), c.positions) << c.what;
}

TEST_F(DropTest, DroppedOnAMonitorLeftOfThePrimaryTheyAreStoredThereNegative)
{
    table.edit();
    // A third shortcut holds -380,328, the second cell of the drop.
    place(3, -380, 328);
    table.post();
    // The return value is the number of shortcuts added. The two files take the next free slots, 4
    // and 5, and the second one passes over -380.
    EXPECT_EQ(addDroppedShortcuts(table, {u"/a.txt"_qs, u"/b.txt"_qs}, QPoint(-500, 300), kAroundThePrimary, kExtent,
                                  u"de"_qs),
              2);
    const auto stored = [this](int slot) {
        return QPoint(table.slotIntField(SlotFamily::Left, slot), table.slotIntField(SlotFamily::Top, slot));
    };
    EXPECT_EQ(stored(4), QPoint(-460, 328));
    EXPECT_EQ(stored(5), QPoint(-300, 328)) << "past the taken cell";
    EXPECT_EQ(table.slotField(SlotFamily::Path, 5), u"/b.txt"_qs);
}

TEST_F(DropTest, DroppedPathsTakeTheFirstFreeSlotsWithTheProposedNames)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Urlaubsbilder Sommer"_qs));
    const QStringList paths{dir.filePath(u"Jahresabschluss-2024.ods"_qs), dir.filePath(u"Urlaubsbilder Sommer"_qs)};
    // Neither dropped path needs to hold a file. The file's caption is its stem with the wrap
    // blank, and the folder's caption is its whole name.
    EXPECT_EQ(addDroppedShortcuts(table, paths, QPoint(410, 330), QSize(1280, 988), u"de"_qs), 2);
    EXPECT_EQ(table.state(), DeskTable::State::Browse);
    const struct {
        int slot;
        QString path;
        QString caption;
        QPoint position;
    } expected[] = {
        {3, paths.at(0), u"Jahresabschlus s-2024"_qs, {420, 328}}, // the wizards' wrap blank
        {4, paths.at(1), u"Urlaubsbilder  Sommer"_qs, {500, 328}},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(table.slotField(SlotFamily::Visible, e.slot), u"true"_qs);
        EXPECT_EQ(table.slotField(SlotFamily::Path, e.slot), e.path);
        EXPECT_EQ(table.slotField(SlotFamily::LabelCapt, e.slot), e.caption);
        EXPECT_EQ(table.slotField(SlotFamily::Param, e.slot), QString());
        EXPECT_EQ(QPoint(table.slotIntField(SlotFamily::Left, e.slot), table.slotIntField(SlotFamily::Top, e.slot)),
                  e.position);
    }
    // Only as many slots as paths are taken; slot 5 stays free.
    EXPECT_EQ(table.slotField(SlotFamily::Visible, 5), u"false"_qs);
}

TEST_F(DropTest, AFullDeskTakesWhatFits)
{
    table.edit();
    // Together with slots 1 and 2, every slot but the last is now in use.
    for (int slot = 3; slot <= kSlotCount - 1; ++slot)
        table.setSlotField(SlotFamily::Visible, slot, u"true"_qs);
    table.post();
    // Only the first path fits, in the last slot, and 1 is returned. A further drop onto the full
    // desk adds nothing and returns 0.
    EXPECT_EQ(addDroppedShortcuts(table, {u"/a.txt"_qs, u"/b.txt"_qs}, QPoint(0, 0), QSize(1280, 988), u"de"_qs), 1);
    EXPECT_EQ(table.slotField(SlotFamily::Path, kSlotCount), u"/a.txt"_qs);
    EXPECT_EQ(addDroppedShortcuts(table, {u"/c.txt"_qs}, QPoint(0, 0), QSize(1280, 988), u"de"_qs), 0);
}

} // namespace
} // namespace tavrin
