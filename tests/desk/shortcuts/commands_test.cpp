// The shortcut commands: slot search, the icon menu, and windows made for one modal run.

#include "shortcutfixture.h"

#include "desk/desks/dialogservices.h"
#include "desk/desks/formstart.h"
#include "desk/shortcuts/formloeschenbest.h"
#include "desk/shortcuts/formshortcut.h"
#include "desk/shortcuts/formverkedit.h"
#include "desk/window/deskwidgets.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QThread>
#include <QUrl>

namespace tavrin::test {
namespace {

// Counts the context-menu events that reach the watched object. It returns false, so each event
// still goes on to its target; the test uses this to see whether an event climbed up to the desk
// window.
struct ContextMenuCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ContextMenu)
            ++count;
        return false;
    }
};

class CommandsTest : public ShortcutFixture {
protected:
    // Keys are 1-based slot numbers: {3, "false"} sets the visible field of the third seed to
    // "false". Every other slot stays shown. The commands are made and the desk shown only once
    // the table holds these seeds.
    void addDeskWithFlags(const std::map<int, QString> &flags)
    {
        std::vector<SlotSeed> slots = shownSlots(kSlotCount);
        for (const auto &[slot, flag] : flags)
            slots[std::size_t(slot - 1)].visible = flag;
        addDesk(u"online"_qs, {}, slots);
        createCommands();
        showDesk(u"online"_qs);
    }
};

// Which slot the new-shortcut commands bind their wizard to.
TEST_F(CommandsTest, NewShortcutTakesTheFirstFreeSlot)
{
    // Slots 3 and 9 are "false" and slot 2 has an empty flag. Both wizards open on slot 3, so an
    // empty flag does not count as free, and the lowest "false" slot wins over 9.
    addDeskWithFlags({{3, u"false"_qs}, {9, u"false"_qs}, {2, u""_qs}});
    std::vector<std::pair<QString, int>> opened;
    answerModalRuns([&](QDialog &dialog) {
        auto &wizard = dynamic_cast<ShortcutWizard &>(dialog);
        opened.emplace_back(wizard.objectName(), wizard.slot());
    });
    commands->Neu1Click();
    commands->ordner1Click();
    EXPECT_EQ(opened, (std::vector<std::pair<QString, int>>{{u"Formshortcut"_qs, 3}, {u"Formshortcutordner"_qs, 3}}));
    EXPECT_FALSE(messageShown());
}

TEST_F(CommandsTest, AFullDeskGetsTheMessageInsteadOfAWizard)
{
    // An empty flag in slot 2 and "False" with a capital F in slot 5 both count as taken. No
    // wizard runs modally, and the full-desk message appears instead.
    addDeskWithFlags({{2, u""_qs}, {5, u"False"_qs}});
    commands->Neu1Click();
    EXPECT_EQ(modalRuns, 0);
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(messageText(), u"Auf dem Desktop ist kein Platz mehr frei:\ner fasst höchstens 48 Verknüpfungen."_qs);
}

TEST_F(CommandsTest, DeletedSlotIsReusedByTheNextNewShortcut)
{
    // At first slot 10 is the only free slot. Deleting slot 4 marks it "false", so the next new
    // shortcut takes 4, the lowest free slot, and slot 10 stays free.
    addDeskWithFlags({{10, u"false"_qs}});
    window->Editverk = u"4"_qs;
    answerModalRuns([](QDialog &dialog) {
        QTest::mouseClick(dynamic_cast<Formloeschenbest &>(dialog).JvXPButton1, Qt::LeftButton);
    });
    window->Lschen1->trigger();
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 4), u"false"_qs);

    // Typing a path and pressing Buttonweiter twice completes the wizard. The caption comes from
    // the file name: "/usr/bin/xterm" gives "xterm".
    answerModalRuns([](QDialog &dialog) {
        auto &wizard = dynamic_cast<ShortcutWizard &>(dialog);
        QTest::keyClicks(wizard.Edit1, u"/usr/bin/xterm"_qs);
        QTest::mouseClick(wizard.Buttonweiter, Qt::LeftButton);
        QTest::mouseClick(wizard.Buttonweiter, Qt::LeftButton);
    });
    commands->Neu1Click();
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 4), u"true"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Path, 4), u"/usr/bin/xterm"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, 4), u"xterm"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 10), u"false"_qs);
}

TEST_F(CommandsTest, IconMenuItemsOpenTheirWindowOnTheHoveredSlotAfterStoringPositions)
{
    addDeskWithFlags({});
    const std::pair<QAction *, const char *> items[] = {
        {window->Schlieen1, "Properties"}, {window->Kopieren1, "Copy"},
        {window->Verschieben1, "Move"},    {window->Lschen1, "Delete"}};
    EXPECT_EQ(window->PopupMenuedit->actions(),
              (QList<QAction *>{window->Schlieen1, window->Kopieren1, window->Verschieben1, window->Lschen1}));
    EXPECT_EQ(window->Schlieen1->text(), u"Eigenschaften"_qs);
    EXPECT_EQ(window->Lschen1->text(), u"Löschen"_qs);

    // Editverk holds the hovered slot as text; every item here acts on slot 7.
    window->Editverk = u"7"_qs;
    for (const auto &[item, name] : items) {
        QString seen;
        // An edit window reports its mode index as a name, then its slot, then the caption field,
        // for example "Copy" + "7" + "Symbol 7". Any other dialog counts as the delete
        // confirmation.
        answerModalRuns([&](QDialog &dialog) {
            if (auto *form = dynamic_cast<Formverkedit *>(&dialog)) {
                const char *modes[] = {"Properties", "Copy", "Move"};
                seen = QString::fromLatin1(modes[int(form->mode())]) + QString::number(form->slot()) +
                       form->dbeditlabelcapt1->text();
            } else {
                seen = u"Delete"_qs;
            }
        });
        // seen is still empty at this point, so icon 1 moves to 500,300. The Left check after the
        // trigger shows the item stored the icon positions before it opened its window.
        window->Image(1)->move(500 + int(seen.size()), 300);
        item->trigger();
        // For the three edit modes the expected text is the mode name, slot 7 and its seeded
        // caption, for example "Move7Symbol 7".
        const QString expected = QString::fromLatin1(name) == u"Delete"_qs
                                     ? u"Delete"_qs
                                     : QString::fromLatin1(name) + u"7Symbol 7"_qs;
        EXPECT_EQ(seen, expected) << name;
        EXPECT_EQ(table().slotIntField(SlotFamily::Left, 1), window->Image(1)->x()) << name;
    }
}

// Editverk was never set, so no icon counts as hovered, and neither item starts a modal run.
TEST_F(CommandsTest, BeforeAnyIconWasHoveredNoWindowIsShown)
{
    addDeskWithFlags({});
    window->Schlieen1->trigger();
    window->Kopieren1->trigger();
    EXPECT_EQ(modalRuns, 0);
}

TEST_F(CommandsTest, RightClickOpensTheIconMenuOnIconsOnly)
{
    addDeskWithFlags({});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Neither the icon menu nor, through the desk window, the desk's own menu.
    ContextMenuCounter deskMenus;
    window->installEventFilter(&deskMenus);
    // The event goes straight to slot 5's caption label. The icon menu stays hidden, and the desk
    // window's filter does not see it, so the label consumes it.
    QContextMenuEvent onCaption(QContextMenuEvent::Mouse, QPoint(5, 5), window->Label(5)->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(window->Label(5), &onCaption);
    EXPECT_FALSE(window->PopupMenuedit->isVisible());
    EXPECT_EQ(deskMenus.count, 0);

    // The same event on slot 5's image opens the icon menu.
    QContextMenuEvent onIcon(QContextMenuEvent::Mouse, QPoint(5, 5), window->Image(5)->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(window->Image(5), &onIcon);
    EXPECT_TRUE(window->PopupMenuedit->isVisible());
    // The menu is hidden again so that it does not stay open after the test.
    window->PopupMenuedit->hide();
}

TEST_F(CommandsTest, MainMenuItemsOpenTheWizards)
{
    // The main-menu items open the same two wizards as Neu1Click and ordner1Click; slot 6 is left
    // free for them.
    addDeskWithFlags({{6, u"false"_qs}});
    QStringList opened;
    answerModalRuns([&](QDialog &dialog) { opened << dialog.objectName(); });
    window->Verknpfung1->trigger();
    window->Ordner1->trigger();
    EXPECT_EQ(opened, (QStringList{u"Formshortcut"_qs, u"Formshortcutordner"_qs}));
}

// Answers no dialog; the settings window only needs to exist here.
struct NoDeskDialogs : DeskDialogs {
    std::optional<QColor> chooseColour(QWidget *, const QColor &) override { return std::nullopt; }
    std::optional<QString> choosePictureFile(QWidget *, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

TEST_F(CommandsTest, CopyWindowListsTheDesksOfTheSettingsWindow)
{
    addDesk(u"Beta"_qs);
    addDesk(u"alpha"_qs);
    // The desk window's list puts "alpha" before "Beta", although the desks were added the other
    // way round.
    createWindow();
    window->RebuildDeskMenus();
    NoDeskDialogs dialogs;
    Formstart formstart(*app, *window, dialogs);
    const auto deskList = settingsDeskList([&formstart] { return &formstart; }, *window);
    // Before the settings window filled its list, the desk window's list stands in.
    EXPECT_EQ(deskList(), (QStringList{u"alpha"_qs, u"Beta"_qs}));
    // Once ComboBox1 has items, deskList follows them in their own order, including "Gamma", which
    // is no desk in the table.
    formstart.ComboBox1->addItems({u"Beta"_qs, u"alpha"_qs, u"Gamma"_qs});
    EXPECT_EQ(deskList(), (QStringList{u"Beta"_qs, u"alpha"_qs, u"Gamma"_qs}));

    // The commands are rebuilt with this deskList, so the copy window's list draws on the settings
    // window.
    commands = std::make_unique<ShortcutCommands>(*app, *window, browse, deskList);
    QStringList listed;
    answerModalRuns([&](QDialog &dialog) {
        auto &form = dynamic_cast<Formverkedit &>(dialog);
        // The desk list is read only after FormActivate has run, so the answer calls it before
        // reading LMDComboBox1.
        form.FormActivate();
        for (int i = 0; i < form.LMDComboBox1->count(); ++i)
            listed << form.LMDComboBox1->itemText(i);
    });
    window->Editverk = u"1"_qs;
    window->Kopieren1->trigger();
    EXPECT_EQ(listed, (QStringList{u"Beta"_qs, u"alpha"_qs, u"Gamma"_qs}));
}

// Four shown slots, where slot 2 points to record.sh and slot 3 to brief.odt, plus the full desk
// "voll". The files are written after the table; the test needs them only by the time of the drop.
class DropCommandsTest : public ShortcutFixture {
protected:
    void SetUp() override
    {
        ShortcutFixture::SetUp();
        std::vector<SlotSeed> slots = shownSlots(4);
        slots[1].path = programFile(u"record.sh"_qs);
        slots[2].path = programFile(u"brief.odt"_qs);
        addDesk(u"online"_qs, {}, slots);
        addDesk(u"voll"_qs, {}, shownSlots(kSlotCount));
        createCommands();
        showDesk(u"online"_qs);
        QFile script(programFile(u"record.sh"_qs));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line into "$0.tmp" and then renames it to
        // "$0.out". The polling test therefore sees the output file only once it is complete.
        script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile(programFile(u"brief.odt"_qs)).open(QIODevice::WriteOnly);
    }
};

TEST_F(DropCommandsTest, FilesDroppedOnAnEmptyPlaceBecomeShortcutsThere)
{
    // Slots 1 to 4 are taken, so the two drops fill slots 5 and 6. The second icon sits 80 pixels
    // right of the first, at 500,328. The folder keeps its name as caption, and "brief.odt" loses
    // its extension, becoming "brief". Slot 7 stays hidden.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Fotos"_qs));
    const QStringList paths{programFile(u"Fotos"_qs), programFile(u"brief.odt"_qs)};
    // The pointer at 445,352 holds an icon's grab point: its top-left 430,340 snaps to 420,328.
    EXPECT_TRUE(dropFiles(*window, paths, QPoint(445, 352)));
    EXPECT_FALSE(messageShown());
    EXPECT_EQ(table().slotField(SlotFamily::Path, 5), paths.at(0));
    EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, 5), u"Fotos"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Path, 6), paths.at(1));
    EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, 6), u"brief"_qs);
    EXPECT_EQ(window->Image(5)->pos(), QPoint(420, 328));
    EXPECT_EQ(window->Image(6)->pos(), QPoint(500, 328));
    EXPECT_FALSE(window->Image(6)->isHidden());
    EXPECT_EQ(window->Label(6)->text(), u"brief"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 7), u"false"_qs);
}

TEST_F(DropCommandsTest, FilesDroppedOnAMonitorLeftOfThePrimaryAreStoredThereInThePrimarysPixels)
{
    // A monitor of 1024 x 768 left of the primary: the window reaches 1024 further left.
    window->setOtherScreensForTest(std::vector<QRect>{QRect(-1024, 0, 1024, 768)});
    // With a 1024-wide monitor at -1024, the window's origin lies 1024 right of the primary's, so
    // window position = stored position + 1024,0.
    ASSERT_EQ(window->deskOrigin(), QPoint(1024, 0));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Fotos"_qs));
    const QStringList paths{programFile(u"Fotos"_qs), programFile(u"brief.odt"_qs)};
    // The grab point of an icon whose top-left is at -500,300 on the left monitor: the extended
    // grid there takes it to -460,328, the next one to the right of it.
    EXPECT_TRUE(dropFiles(*window, paths, QPoint(-500, 300) + window->deskOrigin() + QPoint(15, 12)));
    EXPECT_FALSE(messageShown());
    const auto stored = [this](int slot) {
        return QPoint(table().slotIntField(SlotFamily::Left, slot), table().slotIntField(SlotFamily::Top, slot));
    };
    EXPECT_EQ(table().slotField(SlotFamily::Path, 5), paths.at(0));
    // The table keeps the primary's pixels: -460,328 is stored, and the icon is shown at 564,328.
    EXPECT_EQ(stored(5), QPoint(-460, 328));
    EXPECT_EQ(stored(6), QPoint(-380, 328));
    EXPECT_EQ(window->Image(5)->pos(), QPoint(-460, 328) + window->deskOrigin()) << "shown where it was dropped";
    EXPECT_EQ(window->Image(6)->pos(), QPoint(-380, 328) + window->deskOrigin());
}

TEST_F(DropCommandsTest, AFullDeskSaysSo)
{
    showDesk(u"voll"_qs);
    // The drop still counts as handled, returning true, while the message reports the full desk.
    EXPECT_TRUE(dropFiles(*window, {programFile(u"brief.odt"_qs)}, QPoint(20, 540)));
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(messageText(), u"Auf dem Desktop ist kein Platz mehr frei:\ner fasst höchstens 48 Verknüpfungen."_qs);
}

TEST_F(DropCommandsTest, FilesDroppedOnAProgramStartItWithThemAndOtherShortcutsRefuseThem)
{
    const QStringList paths{programFile(u"brief.odt"_qs), programFile(u"a b.txt"_qs)};
    // Slot 3, a document: the drop is refused and nothing changes.
    EXPECT_FALSE(dropFiles(*window, paths, window->Image(3)->geometry().center()));
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 5), u"false"_qs);
    // Slot 2, a program: started with its parameters and the dropped paths.
    table().edit();
    // The parameter is split as a shell would, so 'x y' arrives as one argument and "a b.txt"
    // keeps its space.
    table().setSlotField(SlotFamily::Param, 2, u"--mode 'x y'"_qs);
    table().post();
    // The label of a program's slot takes the drop as its image does.
    EXPECT_TRUE(dropFiles(*window, paths, window->Label(2)->geometry().center()));
    const QString out = programFile(u"record.sh.out"_qs);
    QElapsedTimer clock;
    clock.start();
    // The program runs apart from the test, so the test polls in 20 ms steps for up to 10 seconds
    // until the output appears.
    while (!QFile::exists(out) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{u"--mode"_qs, u"x y"_qs} + paths));
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 5), u"false"_qs);
    EXPECT_FALSE(messageShown());
}

TEST_F(DropCommandsTest, ABrokenLauncherIsReportedWithItsPath)
{
    // A launcher without an Exec line cannot start, and the message names its path.
    QFile entry(programFile(u"broken.desktop"_qs));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Broken\n");
    entry.close();
    table().edit();
    table().setSlotField(SlotFamily::Path, 4, entry.fileName());
    table().post();
    window->launchSlot(4);
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(messageText(), u"Das Element konnte nicht gestartet werden:\n"_qs + entry.fileName());
}

} // namespace
} // namespace tavrin::test
