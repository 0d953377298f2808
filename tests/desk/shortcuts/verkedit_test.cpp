// The shortcut window in its three modes: properties, copy and move.

#include "shortcutfixture.h"

#include "common/ui/picturearea.h"
#include "desk/shortcuts/formverkedit.h"
#include "desk/window/deskmenus.h"
#include "desk/window/deskwidgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <ostream>

namespace tavrin::test {
namespace {

// Three desks: "Arbeit" with five shown slots whose paths and parameters the tests need, "Spiele"
// with two, so its first free slot is 3, and "Voll" with every slot shown, so it has none; the
// fixture ends showing "Arbeit".
class VerkeditTest : public ShortcutFixture {
protected:
    void SetUp() override
    {
        ShortcutFixture::SetUp();
        // Indexed from 0, so slots[1] to slots[3] are slots 2 to 4.
        std::vector<SlotSeed> slots = shownSlots(5);
        slots[1].path = u"/home/anna/web.site"_qs; // a folder with a dot
        slots[2].path = u"/usr/bin/firefox"_qs;    // a file without one
        slots[3].path = u"/home/anna/brief.odt"_qs;
        slots[3].param = u"--view"_qs;
        addDesk(u"Arbeit"_qs, {}, slots);
        addDesk(u"Spiele"_qs, {}, shownSlots(2));
        std::vector<SlotSeed> full = shownSlots(kSlotCount);
        addDesk(u"Voll"_qs, {}, full);
        createCommands({u"Arbeit"_qs, u"Spiele"_qs, u"Voll"_qs});
        // Rebuilt once the three desks exist, so the wechseln1 menu holds the items the transfer
        // test looks up.
        window->RebuildDeskMenus();
        showDesk(u"Arbeit"_qs);
    }

    // The form gets its own desk-list function, is set to its mode and bound to a slot, then shown
    // and waited on until active, so focus and key clicks reach it.
    std::unique_ptr<Formverkedit> open(Formverkedit::Mode mode, int slot)
    {
        auto form = std::make_unique<Formverkedit>(*app, *window, browse,
                                                   [] { return QStringList{u"Arbeit"_qs, u"Spiele"_qs, u"Voll"_qs}; },
                                                   window.get());
        form->setMode(mode);
        form->bindSlot(slot);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    // Clears before typing, so the keys replace the text instead of adding to it.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex(), so it is
    // emitted by hand to run the form's reaction to a picked desk.
    static void choose(Formverkedit &form, const QString &desk)
    {
        const int index = form.LMDComboBox1->findText(desk);
        ASSERT_GE(index, 0);
        form.LMDComboBox1->setCurrentIndex(index);
        Q_EMIT form.LMDComboBox1->activated(index);
    }
};

// Properties mode on slot 4: the frame adds 8 pixels each way to the client area, the name input
// takes 30 characters and the parameter 50, and the desk list and the copy and move buttons are
// hidden.
TEST_F(VerkeditTest, PropertiesShowTheSlotInItsLayout)
{
    auto form = open(Formverkedit::Mode::Properties, 4);
    EXPECT_EQ(form->objectName(), u"Formverkedit"_qs);
    EXPECT_EQ(form->clientArea()->size(), QSize(490, 248));
    EXPECT_EQ(form->size(), QSize(498, 256));
    EXPECT_EQ(form->dbeditlabelcapt1->text(), u"Symbol 4"_qs);
    EXPECT_EQ(form->dbeditlabelcapt1->geometry(), QRect(28, 64, 249, 21));
    EXPECT_EQ(form->dbeditlabelcapt1->maxLength(), 30);
    EXPECT_EQ(form->DBEditpath1->text(), u"/home/anna/brief.odt"_qs);
    EXPECT_EQ(form->DBEditparam->text(), u"--view"_qs);
    EXPECT_EQ(form->DBEditparam->maxLength(), 50);
    EXPECT_EQ(form->LMDShapeButton1->text(), u"O K"_qs);
    EXPECT_EQ(form->LMDShapeButton1->pos(), QPoint(96, 208));
    EXPECT_EQ(form->btnstop->pos(), QPoint(296, 208));
    EXPECT_EQ(form->SpeedButton1->toolTip(), u"Durchsuchen"_qs);
    EXPECT_TRUE(form->Label1->isVisible());
    EXPECT_FALSE(form->LMDComboBox1->isVisible());
    EXPECT_FALSE(form->btncopy->isVisible());
    EXPECT_FALSE(form->btnverschieben->isVisible());
    // Editpath and Editlabelcapt hold the values read when the slot was bound.
    EXPECT_EQ(form->Editpath, u"/home/anna/brief.odt"_qs);
    EXPECT_EQ(form->Editlabelcapt, u"Symbol 4"_qs);
}

// Opened with F2 (or from the icon menu), the properties start on the name, selected to be typed over.
TEST_F(VerkeditTest, PropertiesOpenWithTheNameSelected)
{
    auto form = open(Formverkedit::Mode::Properties, 4);
    EXPECT_EQ(QApplication::focusWidget(), form->dbeditlabelcapt1);
    EXPECT_EQ(form->dbeditlabelcapt1->selectedText(), u"Symbol 4"_qs);
}

// The browse kind comes from what the stored path is when the window is shown: an existing folder
// is browsed with the folder browser, anything else (also a program without an extension, a
// folder name with a dot, a path that is not there) with the open-file dialog.
struct BrowseKindCase {
    const char *what;
    const char *path;     // below the test's folder
    bool folder;          // made as a folder (else as a file) before the window opens
    bool exists;
    // The prefix the scripted browse service logs: "folder:" for the folder browser, "file:" for
    // the open-file dialog.
    const char *expectedDialog;
};

TEST_F(VerkeditTest, BrowseKindFollowsWhatTheStoredPathIs)
{
    const BrowseKindCase cases[] = {
        {"a folder whose name has a dot", "web.site", true, true, "folder:"},
        {"a folder", "Briefe", true, true, "folder:"},
        {"a program without an extension", "firefox", false, true, "file:"},
        {"a document", "brief.odt", false, true, "file:"},
        {"a path that is not there", "fehlt", false, false, "file:"},
    };
    // Each case stores its path in slot 2 and opens a new window on it, whose kind is read on
    // show; the form of a case is destroyed at the end of its pass.
    for (const BrowseKindCase &c : cases) {
        const QString path = programFile(QString::fromUtf8(c.path));
        if (c.exists && c.folder)
            ASSERT_TRUE(QDir().mkpath(path));
        if (c.exists && !c.folder) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The path is posted to the table before the window opens, so the window reads it.
        table().edit();
        table().setSlotField(SlotFamily::Path, 2, path);
        table().post();
        // Cleared so each case checks only its own dialog.
        browse.asked.clear();
        auto form = open(Formverkedit::Mode::Properties, 2);
        const auto kind = c.folder ? Formverkedit::BrowseKind::Folder : Formverkedit::BrowseKind::File;
        EXPECT_EQ(form->browseKind, kind) << c.what;
        browse.answers.push_back(u"/chosen/target"_qs);
        QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
        // The folder browser starts at the stored folder itself.
        const QString expected = QString::fromUtf8(c.expectedDialog) + (c.folder ? path : QString());
        // For a file the expected entry is just "file:", so this window asks the open-file dialog
        // with an empty title.
        EXPECT_EQ(browse.asked, QStringList{expected}) << c.what;
        EXPECT_EQ(form->DBEditpath1->text(), u"/chosen/target"_qs);
        // Not recomputed after a browse.
        EXPECT_EQ(form->browseKind, kind) << c.what;
    }
}

// The path input holds what the slot's column holds: 150 characters in slot 1, 100 in the others.
// A longer path, typed, pasted or browsed, is refused whole with a message; nothing is stored cut.
struct PathWidthCase {
    int slot;
    int width;
};

class VerkeditPathWidthTest : public VerkeditTest, public testing::WithParamInterface<PathWidthCase> {
protected:
    // A path of exactly length characters: pathOf(100) is "/" and 99 'p'.
    static QString pathOf(int length) { return u"/"_qs + QString(length - 1, QLatin1Char('p')); }
    QString tooLongMessage() const
    {
        // E.g. for slot 2 the message names 100 characters.
        return u"Der Pfad ist zu lang: an dieser Stelle fasst eine Verknüpfung höchstens %1 Zeichen."_qs.arg(
            GetParam().width);
    }
};

// Exactly the width goes in without a message; one more key is refused and shows the message, and
// O K then stores the full-width path.
TEST_P(VerkeditPathWidthTest, TypingStopsAtTheWidthOfTheSlotsColumn)
{
    auto form = open(Formverkedit::Mode::Properties, GetParam().slot);
    type(form->DBEditpath1, pathOf(GetParam().width));
    EXPECT_EQ(form->DBEditpath1->text(), pathOf(GetParam().width));
    EXPECT_FALSE(messageShown());
    QTest::keyClicks(form->DBEditpath1, u"x"_qs);
    EXPECT_EQ(form->DBEditpath1->text(), pathOf(GetParam().width)) << "one character more is refused";
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(messageText(), tooLongMessage());
    QTest::mouseClick(form->LMDShapeButton1, Qt::LeftButton);
    EXPECT_EQ(table().slotField(SlotFamily::Path, GetParam().slot), pathOf(GetParam().width));
}

TEST_P(VerkeditPathWidthTest, APastedPathThatDoesNotFitIsRefusedWhole)
{
    auto form = open(Formverkedit::Mode::Properties, GetParam().slot);
    const QString stored = form->DBEditpath1->text();
    // end(false) puts the cursor after the text without selecting, so the width's worth of
    // characters inserted there makes a path longer than the column holds whenever the stored path
    // is not empty.
    form->DBEditpath1->end(false);
    form->DBEditpath1->insert(QString(GetParam().width, QLatin1Char('q'))); // as a paste inserts
    EXPECT_EQ(form->DBEditpath1->text(), stored);
    EXPECT_EQ(messageText(), tooLongMessage());
}

TEST_P(VerkeditPathWidthTest, ABrowsedPathThatDoesNotFitIsRefused)
{
    auto form = open(Formverkedit::Mode::Properties, GetParam().slot);
    const QString stored = form->DBEditpath1->text();
    // Each click takes one answer from the queue: first one character too many, refused with the
    // path kept, then exactly the width, taken.
    browse.answers.push_back(pathOf(GetParam().width + 1));
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form->DBEditpath1->text(), stored);
    EXPECT_EQ(messageText(), tooLongMessage());
    browse.answers.push_back(pathOf(GetParam().width));
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form->DBEditpath1->text(), pathOf(GetParam().width));
}

TEST_P(VerkeditPathWidthTest, OkNeverStoresACutPath)
{
    auto form = open(Formverkedit::Mode::Properties, GetParam().slot);
    const QString stored = table().slotField(SlotFamily::Path, GetParam().slot);
    // setText() goes round the input's own check, so this tests the one O K makes: the window
    // stays open and the column keeps its value.
    form->DBEditpath1->setText(pathOf(GetParam().width + 1));
    QTest::mouseClick(form->LMDShapeButton1, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible()) << "the window stays open";
    EXPECT_EQ(messageText(), tooLongMessage());
    EXPECT_EQ(table().slotField(SlotFamily::Path, GetParam().slot), stored);
}

// Slot 1 and two of the 100-character slots; the suffix names the instances slot1, slot2 and
// slot5.
INSTANTIATE_TEST_SUITE_P(Slots, VerkeditPathWidthTest,
                         testing::Values(PathWidthCase{1, 150}, PathWidthCase{2, 100}, PathWidthCase{5, 100}),
                         [](const auto &info) { return "slot" + std::to_string(info.param.slot); });

// O K, Enter in the name input, and Abbrechen after editing all three inputs.
struct PropertiesCase {
    const char *name;
    // A captureless lambda from kPropertiesCases that closes the window in one way; stored tells
    // whether that way writes the inputs.
    void (*finish)(Formverkedit &);
    bool stored;
    // Makes the test output print the case name rather than the raw bytes of the struct.
    friend void PrintTo(const PropertiesCase &c, std::ostream *os) { *os << c.name; }
};

class VerkeditPropertiesTest : public VerkeditTest, public testing::WithParamInterface<PropertiesCase> {};

// All three inputs are changed before the window is closed, so each check shows whether the whole
// edit was written or dropped, in the table and on the desk label.
TEST_P(VerkeditPropertiesTest, StoresTheInputsOrDropsThem)
{
    auto form = open(Formverkedit::Mode::Properties, 4);
    type(form->dbeditlabelcapt1, u"Ein Name ohne Umbruch danach"_qs);
    type(form->DBEditpath1, u"/srv/neu.txt"_qs);
    type(form->DBEditparam, u"-n"_qs);
    GetParam().finish(*form);
    EXPECT_FALSE(form->isVisible());
    const bool stored = GetParam().stored;
    EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, 4), stored ? u"Ein Name ohne Umbruch danach"_qs : u"Symbol 4"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Path, 4), stored ? u"/srv/neu.txt"_qs : u"/home/anna/brief.odt"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Param, 4), stored ? u"-n"_qs : u"--view"_qs);
    EXPECT_EQ(window->Label(4)->text(), stored ? u"Ein Name ohne Umbruch danach"_qs : u"Symbol 4"_qs);
    // Browse state means no edit of the record is left open, whichever way the window was closed.
    EXPECT_EQ(table().state(), DeskTable::State::Browse);
    // Another post of the record (the positions) does not bring dropped changes back.
    window->StoreIconPositions();
    EXPECT_EQ(table().slotField(SlotFamily::Param, 4), stored ? u"-n"_qs : u"--view"_qs);
}

// Return in the name and O K store; Abbrechen and Escape drop.
const PropertiesCase kPropertiesCases[] = {
    {"OkButton", [](Formverkedit &f) { QTest::mouseClick(f.LMDShapeButton1, Qt::LeftButton); }, true},
    {"EnterInTheName", [](Formverkedit &f) { QTest::keyClick(f.dbeditlabelcapt1, Qt::Key_Return); }, true},
    {"Abbrechen", [](Formverkedit &f) { QTest::mouseClick(f.btnstop, Qt::LeftButton); }, false},
    {"Escape", [](Formverkedit &f) { QTest::keyClick(&f, Qt::Key_Escape); }, false},
};

INSTANTIATE_TEST_SUITE_P(Ways, VerkeditPropertiesTest, testing::ValuesIn(kPropertiesCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An empty name refuses O K with a message and resets all three inputs to the stored values, so
// the second O K closes the window with the slot unchanged.
TEST_F(VerkeditTest, EmptyNameUndoesThePendingChangesAndStaysOpen)
{
    auto form = open(Formverkedit::Mode::Properties, 4);
    type(form->DBEditpath1, u"/srv/neu.txt"_qs);
    type(form->DBEditparam, u"-n"_qs);
    form->dbeditlabelcapt1->clear();
    QTest::mouseClick(form->LMDShapeButton1, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(messageText(), u"Bitte geben Sie einen Namen ein."_qs);
    EXPECT_EQ(form->dbeditlabelcapt1->text(), u"Symbol 4"_qs);
    EXPECT_EQ(form->DBEditpath1->text(), u"/home/anna/brief.odt"_qs);
    EXPECT_EQ(form->DBEditparam->text(), u"--view"_qs);
    QTest::mouseClick(form->LMDShapeButton1, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(table().slotField(SlotFamily::Path, 4), u"/home/anna/brief.odt"_qs);
}

// "O K" is the default button: Return in the path field confirms as well.
TEST_F(VerkeditTest, EnterInThePathConfirmsAsOkDoes)
{
    auto form = open(Formverkedit::Mode::Properties, 4);
    type(form->DBEditpath1, u"/srv/neu.txt"_qs);
    QTest::keyClick(form->DBEditpath1, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(table().slotField(SlotFamily::Path, 4), u"/srv/neu.txt"_qs);
}

TEST_F(VerkeditTest, CopyAndMoveModesHaveTheirReducedLayout)
{
    // Both modes open on slot 1 in turn; labels 5 and 6 belong to copy, 7 and 8 to move, and the
    // name input stays in both.
    for (const auto mode : {Formverkedit::Mode::Copy, Formverkedit::Mode::Move}) {
        const bool copy = mode == Formverkedit::Mode::Copy;
        auto form = open(mode, 1);
        EXPECT_EQ(form->size(), QSize(380, 220));
        for (QWidget *hidden : std::initializer_list<QWidget *>{form->DBEditpath1, form->DBEditparam, form->Label1,
                                                                form->Label3, form->Label2, form->LMDShapeButton1,
                                                                form->SpeedButton1})
            EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
        EXPECT_EQ(form->btncopy->isVisible(), copy);
        EXPECT_EQ(form->btnverschieben->isVisible(), !copy);
        EXPECT_EQ(form->Label5->isVisible(), copy);
        EXPECT_EQ(form->Label6->isVisible(), copy);
        EXPECT_EQ(form->Label7->isVisible(), !copy);
        EXPECT_EQ(form->Label8->isVisible(), !copy);
        EXPECT_TRUE(form->dbeditlabelcapt1->isVisible());
        EXPECT_EQ(form->LMDComboBox1->geometry(), QRect(120, 120, 145, 21));
        EXPECT_EQ(form->btnstop->pos(), QPoint(224, 160));
        EXPECT_EQ(form->btncopy->pos(), QPoint(64, 160));
        // The list opens on its placeholder text with the three desks from the fixture, and the
        // action button waits until a desk is chosen.
        EXPECT_EQ(form->LMDComboBox1->currentText(), u"Label9"_qs);
        EXPECT_EQ(form->LMDComboBox1->count(), 3);
        EXPECT_FALSE(form->btncopy->isEnabled());
        EXPECT_FALSE(form->btnverschieben->isEnabled());
        choose(*form, u"Spiele"_qs);
        EXPECT_TRUE((copy ? form->btncopy : form->btnverschieben)->isEnabled());
    }
}

// A copy or move from slot 4 of "Arbeit": target, where the shortcut lands, what is left behind.
struct TransferCase {
    const char *name;
    Formverkedit::Mode mode;
    const char *target;    // the desk-list text
    int expectedSlot;      // 0: refused for a full desk
    bool sourceKept;       // slot 4 of Arbeit still shown
    const char *message;
    friend void PrintTo(const TransferCase &c, std::ostream *os) { *os << c.name; }
};

class VerkeditTransferTest : public VerkeditTest, public testing::WithParamInterface<TransferCase> {};

// The target is typed into the list's edit, in any letter case, and LMDComboBox1Click() makes the
// form take it; the window then closes, the target desk is shown and a message reports the result.
TEST_P(VerkeditTransferTest, LandsInTheFirstFreeSlotAndShowsTheTargetDesk)
{
    const TransferCase &c = GetParam();
    const bool copy = c.mode == Formverkedit::Mode::Copy;
    auto form = open(c.mode, 4);
    form->LMDComboBox1->setEditText(QString::fromUtf8(c.target));
    form->LMDComboBox1Click();
    QTest::mouseClick(copy ? form->btncopy : form->btnverschieben, Qt::LeftButton);

    EXPECT_FALSE(form->isVisible());
    // Maps the typed text to the stored desk name by case folding: "sPIELE" gives "Spiele", "VOLL"
    // gives "Voll", "arbeit" gives "Arbeit".
    const QString target = QString::fromUtf8(c.target).toCaseFolded() == u"voll"_qs ? u"Voll"_qs
                           : QString::fromUtf8(c.target).toCaseFolded() == u"arbeit"_qs ? u"Arbeit"_qs
                                                                                         : u"Spiele"_qs;
    // Even a refused transfer leaves the target shown, as the full-desk cases check here too with
    // "Voll".
    EXPECT_EQ(table().currentDeskName(), target);
    EXPECT_EQ(window->DBEdit2, target);
    QAction *item = findMenuItemByCaption(window->wechseln1, target);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(messageText(), QString::fromUtf8(c.message));
    if (c.expectedSlot) {
        EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, c.expectedSlot), u"Symbol 4"_qs);
        EXPECT_EQ(table().slotField(SlotFamily::Path, c.expectedSlot), u"/home/anna/brief.odt"_qs);
        EXPECT_EQ(table().slotField(SlotFamily::Param, c.expectedSlot), u"--view"_qs);
        EXPECT_EQ(table().slotField(SlotFamily::Visible, c.expectedSlot), u"true"_qs);
        EXPECT_FALSE(window->Image(c.expectedSlot)->isHidden());
        EXPECT_EQ(window->Label(c.expectedSlot)->text(), u"Symbol 4"_qs);
    } else {
        // Refused: every slot of "Voll" is still shown with its own shortcut.
        for (int slot = 1; slot <= kSlotCount; ++slot)
            EXPECT_EQ(slotText(u"Voll"_qs, SlotFamily::Visible, slot), u"true"_qs);
    }
    // Only a move to another desk frees the source slot.
    EXPECT_EQ(slotText(u"Arbeit"_qs, SlotFamily::Visible, 4), c.sourceKept ? u"true"_qs : u"false"_qs);
}

// Spiele's two shown slots make 3 its first free slot and Arbeit's five make 6; a move on its own
// desk lands back in slot 4, so the source is kept.
const TransferCase kTransferCases[] = {
    {"CopyToAnotherDesk", Formverkedit::Mode::Copy, "Spiele", 3, true,
     "Die Verknüpfung \"Symbol 4\" wurde kopiert."},
    {"CopyToAnotherDeskAnyCase", Formverkedit::Mode::Copy, "sPIELE", 3, true,
     "Die Verknüpfung \"Symbol 4\" wurde kopiert."},
    {"CopyToTheSameDesk", Formverkedit::Mode::Copy, "Arbeit", 6, true,
     "Die Verknüpfung \"Symbol 4\" wurde kopiert."},
    {"CopyToAFullDesk", Formverkedit::Mode::Copy, "Voll", 0, true,
     "Auf dem Desktop ist kein Platz mehr frei:\ner fasst höchstens 48 Verknüpfungen."},
    {"MoveToAnotherDesk", Formverkedit::Mode::Move, "Spiele", 3, false,
     "Die Verknüpfung \"Symbol 4\" wurde verschoben."},
    {"MoveToItsOwnDesk", Formverkedit::Mode::Move, "arbeit", 4, true,
     "Die Verknüpfung \"Symbol 4\" wurde verschoben."},
    {"MoveToAFullDesk", Formverkedit::Mode::Move, "VOLL", 0, true,
     "Auf dem Desktop ist kein Platz mehr frei:\ner fasst höchstens 48 Verknüpfungen."},
};

INSTANTIATE_TEST_SUITE_P(Cases, VerkeditTransferTest, testing::ValuesIn(kTransferCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Slot 1 holds longer paths than the others: such a path is not copied or moved into a slot
// that would cut it (the first free slot of "Spiele" is 3, of "Arbeit" itself 6; a move on its own
// desk takes slot 1 itself, which holds the path).
TEST_F(VerkeditTest, APathTheTargetSlotCannotHoldIsNeitherCopiedNorMoved)
{
    // 120 characters: within slot 1's 150 but over the 100 of any other slot.
    const QString longPath = u"/"_qs + QString(119, QLatin1Char('l'));
    table().edit();
    table().setSlotField(SlotFamily::Path, 1, longPath);
    table().post();
    // Each of these lands outside slot 1: in Spiele's slot 3 or Arbeit's slot 6.
    const std::pair<Formverkedit::Mode, QString> transfers[] = {
        {Formverkedit::Mode::Copy, u"Spiele"_qs},
        {Formverkedit::Mode::Copy, u"Arbeit"_qs},
        {Formverkedit::Mode::Move, u"Spiele"_qs},
    };
    for (const auto &[mode, desk] : transfers) {
        {
            auto form = open(mode, 1);
            choose(*form, desk);
            QTest::mouseClick(mode == Formverkedit::Mode::Copy ? form->btncopy : form->btnverschieben,
                              Qt::LeftButton);
            // Refused before anything changes: the window stays, Arbeit stays shown, slot 1 keeps
            // its path and neither target slot is taken.
            EXPECT_TRUE(form->isVisible()) << desk.toStdString();
            EXPECT_EQ(messageText(),
                      u"Der Pfad ist zu lang: an dieser Stelle fasst eine Verknüpfung höchstens 100 Zeichen."_qs);
            EXPECT_EQ(table().currentDeskName(), u"Arbeit"_qs);
            EXPECT_EQ(table().slotField(SlotFamily::Visible, 1), u"true"_qs);
            EXPECT_EQ(table().slotField(SlotFamily::Path, 1), longPath);
            EXPECT_EQ(table().slotField(SlotFamily::Visible, 6), u"false"_qs);
            EXPECT_EQ(slotText(u"Spiele"_qs, SlotFamily::Visible, 3), u"false"_qs);
            form->close();
        }
    }
}

// A name that matches no desk refuses both modes; even the new name typed into the window is not
// stored.
TEST_F(VerkeditTest, ADeskListTextThatNamesNoDeskChangesNothing)
{
    for (const auto mode : {Formverkedit::Mode::Copy, Formverkedit::Mode::Move}) {
        auto form = open(mode, 4);
        form->LMDComboBox1->setEditText(u"Nirgends"_qs);
        form->LMDComboBox1Click();
        type(form->dbeditlabelcapt1, u"Anders"_qs);
        QTest::mouseClick(mode == Formverkedit::Mode::Copy ? form->btncopy : form->btnverschieben, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(messageText(), u"Einen Desktop mit diesem Namen gibt es nicht."_qs);
        EXPECT_EQ(table().currentDeskName(), u"Arbeit"_qs);
        EXPECT_EQ(table().slotField(SlotFamily::Visible, 4), u"true"_qs);
        EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, 4), u"Symbol 4"_qs);
        EXPECT_EQ(table().slotField(SlotFamily::Visible, 6), u"false"_qs);
    }
}

TEST_F(VerkeditTest, NameEditedInCopyModeBelongsToTheSourceWhileTheCopyKeepsTheSnapshot)
{
    auto form = open(Formverkedit::Mode::Copy, 4);
    type(form->dbeditlabelcapt1, u"Umbenannt"_qs);
    choose(*form, u"Spiele"_qs);
    QTest::mouseClick(form->btncopy, Qt::LeftButton);
    // The copy keeps the caption read when the window opened; the typed name goes to the source,
    // read through slotText() since "Spiele" is now shown.
    EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, 3), u"Symbol 4"_qs);
    EXPECT_EQ(slotText(u"Arbeit"_qs, SlotFamily::LabelCapt, 4), u"Umbenannt"_qs);
}

// Return in the name stores it as in properties mode and closes the window; no copy is made, as
// the still free slot 6 shows.
TEST_F(VerkeditTest, EnterInCopyModeStoresTheNameWithoutCopying)
{
    auto form = open(Formverkedit::Mode::Copy, 4);
    type(form->dbeditlabelcapt1, u"Umbenannt"_qs);
    QTest::keyClick(form->dbeditlabelcapt1, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(table().currentDeskName(), u"Arbeit"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, 4), u"Umbenannt"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 6), u"false"_qs);
}

} // namespace
} // namespace tavrin::test
