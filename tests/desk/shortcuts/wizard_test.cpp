// The two new-shortcut wizards: layout, page flow, messages, proposals and the finished slot.

#include "shortcutfixture.h"

#include "common/ui/accelerators.h"
#include "common/ui/formmessage.h"
#include "common/ui/helpbutton.h"
#include "common/ui/picturearea.h"
#include "desk/shortcuts/formshortcut.h"
#include "desk/window/deskwidgets.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <ostream>

namespace tavrin::test {
namespace {

// Desk "online" with four slots, of which slot 3 is hidden but still holds an old shortcut's
// values, so a wizard on it shows which fields it overwrites and which it keeps.
class WizardTest : public ShortcutFixture {
protected:
    void SetUp() override
    {
        ShortcutFixture::SetUp();
        std::vector<SlotSeed> slots = shownSlots(4);
        // Indexed from 0, so slots[2] is slot 3.
        slots[2].visible = u"false"_qs; // slot 3 free, with an old shortcut's values
        slots[2].param = u"--alt"_qs;
        addDesk(u"online"_qs, {}, slots);
        createCommands();
        showDesk(u"online"_qs);
    }

    // Either wizard class on the free slot 3 unless told otherwise, shown without waiting for
    // activation.
    template <class Wizard> std::unique_ptr<Wizard> openWizard(int slot = 3)
    {
        auto wizard = std::make_unique<Wizard>(*app, *window, browse, window.get());
        wizard->setSlot(slot);
        wizard->show();
        return wizard;
    }

    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(WizardTest, FileWizardHasItsLayoutAndTexts)
{
    auto wizard = openWizard<Formshortcut>();
    EXPECT_EQ(wizard->objectName(), u"Formshortcut"_qs);
    EXPECT_EQ(wizard->clientArea()->size(), QSize(495, 294));
    EXPECT_EQ(wizard->size(), QSize(497, 296));
    EXPECT_EQ(wizard->windowTitle(), u"Verknüpfungen erstellen"_qs);
    EXPECT_EQ(wizard->currentPage(), 1);
    EXPECT_EQ(wizard->Edit1->geometry(), QRect(29, 84, 340, 18));
    EXPECT_EQ(wizard->Editparam->geometry(), QRect(32, 144, 377, 21));
    EXPECT_EQ(wizard->Edit4->maxLength(), 30);
    EXPECT_EQ(wizard->Label8->text(), u"Geben Sie den Speicherort des Elements ein:"_qs);
    EXPECT_EQ(wizard->Label5->text(), u"Klicken Sie auf \"Weiter\", um den Installationsvorgang fortzusetzen."_qs);
    EXPECT_EQ(wizard->Label7->text(), u"Klicken Sie auf \"Fertig stellen\", um die Verknüpfung zu erstellen."_qs);
    EXPECT_EQ(wizard->LMDShapeButton1->text(), u"Durchsuchen..."_qs);
    EXPECT_EQ(wizard->LMDShapeButton1->geometry().topLeft(), QPoint(384, 80));
    EXPECT_EQ(wizard->Panel1->geometry(), QRect(0, 247, 495, 47));
    EXPECT_EQ(wizard->Buttonback->pos(), QPoint(184, 12));
    EXPECT_EQ(wizard->Buttonweiter->pos(), QPoint(272, 12));
    EXPECT_EQ(wizard->Buttonabbrechen->pos(), QPoint(360, 12));
    // withoutAccelerator() strips the mnemonic marker, so the check does not depend on which
    // letter is the shortcut key.
    EXPECT_EQ(withoutAccelerator(wizard->Buttonweiter->text()), u"Weiter  >"_qs);
    EXPECT_FALSE(wizard->Buttonback->isEnabled());
    EXPECT_EQ(wizard->SpeedButton1->pos(), QPoint(128, 120));
    EXPECT_EQ(wizard->SpeedButton1->toolTip(), u"Was sind Parameter?"_qs);
    QTest::mouseClick(wizard->SpeedButton1, Qt::LeftButton);
    // The parameter help button requests help number 1000, which the fixture's
    // RecordingHelpService records.
    EXPECT_EQ(help.requests(), std::vector<int>{1000});
}

// The folder wizard has no parameter input or parameter help: both pointers are null.
TEST_F(WizardTest, FolderWizardHasItsLayoutAndTexts)
{
    auto wizard = openWizard<Formshortcutordner>();
    EXPECT_EQ(wizard->objectName(), u"Formshortcutordner"_qs);
    EXPECT_EQ(wizard->clientArea()->size(), QSize(442, 255));
    EXPECT_EQ(wizard->windowTitle(), u"Tavrin Desktop - Verknüpfungen erstellen"_qs);
    EXPECT_EQ(wizard->Edit1->geometry(), QRect(30, 86, 385, 18));
    EXPECT_EQ(wizard->Label2->pos(), QPoint(48, 64));
    EXPECT_EQ(wizard->Label3->text(), u"Mit diesem Assistenten können Sie Verknüpfungen mit Ordern erstellen"_qs);
    EXPECT_EQ(wizard->LMDShapeButton1->geometry().topLeft(), QPoint(160, 112));
    EXPECT_EQ(wizard->LMDShapeButton1->width(), 89);
    EXPECT_EQ(wizard->Panel1->geometry(), QRect(0, 208, 442, 47));
    EXPECT_EQ(wizard->Buttonback->pos(), QPoint(168, 12));
    EXPECT_EQ(wizard->Buttonweiter->pos(), QPoint(264, 12));
    EXPECT_EQ(wizard->Editparam, nullptr);
    EXPECT_EQ(wizard->SpeedButton1, nullptr);
}

// One run of the file wizard: what the user does, what the slot holds afterwards.
struct FileRun {
    const char *name;
    const char *typedPath;                 // typed into Edit1 (when not browsed)
    std::optional<QString> browsed;        // answer of the open-file dialog
    const char *expectedProposal;
    const char *typedName;                 // replaces the proposal when not null
    const char *expectedCaption;
    friend void PrintTo(const FileRun &r, std::ostream *os) { *os << r.name; }
};

class FileWizardRunTest : public WizardTest, public testing::WithParamInterface<FileRun> {};

TEST_P(FileWizardRunTest, WritesTheSlotAtTheBottomOfTheWindow)
{
    const FileRun &run = GetParam();
    // The default desk file is removed first, so its existence at the end shows the run wrote it.
    QFile::remove(programFile(u"tavrindeskdef.DAT"_qs));
    auto wizard = openWizard<Formshortcut>();
    if (run.browsed) {
        browse.answers.push_back(run.browsed);
        click(wizard->LMDShapeButton1);
        EXPECT_EQ(browse.asked, QStringList{u"file:Programm oder Datei auswählen"_qs});
    } else {
        type(wizard->Edit1, QString::fromUtf8(run.typedPath));
    }
    type(wizard->Editparam, u"-v --x"_qs);
    // The first Weiter moves to page 2 with the name proposal, turns the button into "Fertig
    // stellen" and enables the back button.
    click(wizard->Buttonweiter);
    ASSERT_EQ(wizard->currentPage(), 2);
    EXPECT_EQ(wizard->Edit4->text(), QString::fromUtf8(run.expectedProposal));
    EXPECT_EQ(withoutAccelerator(wizard->Buttonweiter->text()), u"Fertig stellen"_qs);
    EXPECT_TRUE(wizard->Buttonback->isEnabled());
    EXPECT_EQ(wizard->windowTitle(), u"Programmbezeichnung auswählen"_qs);
    if (run.typedName)
        type(wizard->Edit4, QString::fromUtf8(run.typedName));
    // The second click finishes: slot 3 gets path, parameters and caption and is shown, and its
    // icon is placed at left 400 and 80 pixels above the window's bottom edge, e.g. top 520 for a
    // 600-pixel window.
    click(wizard->Buttonweiter);

    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    const QString path = run.browsed ? *run.browsed : QString::fromUtf8(run.typedPath);
    EXPECT_EQ(table().slotField(SlotFamily::Path, 3), path);
    EXPECT_EQ(table().slotField(SlotFamily::Param, 3), u"-v --x"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, 3), QString::fromUtf8(run.expectedCaption));
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 3), u"true"_qs);
    EXPECT_EQ(table().slotIntField(SlotFamily::Left, 3), 400);
    EXPECT_EQ(table().slotIntField(SlotFamily::Top, 3), window->height() - 80);
    EXPECT_FALSE(window->Image(3)->isHidden());
    EXPECT_EQ(window->Image(3)->pos(), QPoint(400, window->height() - 80));
    EXPECT_EQ(window->Label(3)->text(), QString::fromUtf8(run.expectedCaption));
    EXPECT_TRUE(QFile::exists(programFile(u"tavrindeskdef.DAT"_qs)));
    EXPECT_FALSE(messageShown());
}

// The proposal is the file name without its extension ("readme.txt" gives "readme"), whole when
// there is none ("firefox") or when its only dot starts it (".bashrc"). A typed name of 16 or 29
// characters is stored with a space after its 14th character ("Textverarbeitung" gives
// "Textverarbeitu ng"), while 15 or 30 characters are stored unchanged.
const FileRun kFileRuns[] = {
    {"BrowsedDocument", nullptr, u"/home/anna/readme.txt"_qs, "readme", nullptr, "readme"},
    {"BrowsedProgram", nullptr, u"/usr/bin/firefox"_qs, "firefox", nullptr, "firefox"},
    {"TypedPath", "/home/anna/run.bat", std::nullopt, "run", nullptr, "run"},
    {"TypedDotFile", "/home/anna/.bashrc", std::nullopt, ".bashrc", nullptr, ".bashrc"},
    {"SixteenCharacters", "/x/a.txt", std::nullopt, "a", "Textverarbeitung", "Textverarbeitu ng"},
    {"TwentyNineCharacters", "/x/a.txt", std::nullopt, "a", "abcdefghijklmnopqrstuvwxyz012",
     "abcdefghijklmn opqrstuvwxyz012"},
    {"ThirtyCharactersKeptWhole", "/x/a.txt", std::nullopt, "a", "abcdefghijklmnopqrstuvwxyz0123",
     "abcdefghijklmnopqrstuvwxyz0123"},
    {"FifteenCharacters", "/x/a.txt", std::nullopt, "a", "abcdefghijklmno", "abcdefghijklmno"},
};

INSTANTIATE_TEST_SUITE_P(Runs, FileWizardRunTest, testing::ValuesIn(kFileRuns),
                         [](const auto &info) { return std::string(info.param.name); });

// Weiter on an empty path stays on page 1 with its message; after a path is given, an empty name
// on page 2 is refused in turn, and slot 3 keeps its hidden state and old path.
TEST_F(WizardTest, EmptyPathAndEmptyNameAreRefusedWithTheirMessages)
{
    auto wizard = openWizard<Formshortcut>();
    click(wizard->Buttonweiter);
    EXPECT_EQ(wizard->currentPage(), 1);
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(messageText(), u"Bitte geben Sie den Speicherort des Elements ein."_qs);
    EXPECT_TRUE(wizard->isVisible());

    // Hidden so the next messageShown() can only see a new message.
    app->formmessage()->hide();
    type(wizard->Edit1, u"/x/y"_qs);
    click(wizard->Buttonweiter);
    wizard->Edit4->clear();
    click(wizard->Buttonweiter);
    EXPECT_EQ(wizard->currentPage(), 2);
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(messageText(), u"Bitte geben Sie einen Namen für die Verknüpfung ein."_qs);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 3), u"false"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Path, 3), u"/opt/target3"_qs);
}

// The path input holds what the wizard's slot holds: 150 characters in slot 1, 100 in the others.
// A longer path, typed or browsed, is refused with a message; the wizard stays on page 1 and
// nothing is stored cut.
struct WizardPathWidth {
    bool folderWizard;
    int slot;
    int width;
};

class WizardPathWidthTest : public WizardTest, public testing::WithParamInterface<WizardPathWidth> {
protected:
    // Returns the common base, whose Edit1, LMDShapeButton1, Buttonweiter and Edit4 both wizards
    // have.
    std::unique_ptr<ShortcutWizard> openIt()
    {
        if (GetParam().folderWizard)
            return openWizard<Formshortcutordner>(GetParam().slot);
        return openWizard<Formshortcut>(GetParam().slot);
    }
    static QString pathOf(int length) { return u"/"_qs + QString(length - 1, QLatin1Char('p')); }
    QString tooLongMessage() const
    {
        return u"Der Pfad ist zu lang: an dieser Stelle fasst eine Verknüpfung höchstens %1 Zeichen."_qs.arg(
            GetParam().width);
    }
};

// Four checks on one wizard: typing stops at the width, a browsed path one over is refused, a set
// path one over stops Weiter, and a browsed path of exactly the width is stored.
TEST_P(WizardPathWidthTest, APathLongerThanTheSlotHoldsIsRefused)
{
    auto wizard = openIt();
    type(wizard->Edit1, pathOf(GetParam().width) + u"x"_qs);
    EXPECT_EQ(wizard->Edit1->text(), pathOf(GetParam().width)) << "typing stops at the width";
    EXPECT_EQ(messageText(), tooLongMessage());

    app->formmessage()->hide();
    type(wizard->Edit1, u"/kurz"_qs);
    browse.answers.push_back(pathOf(GetParam().width + 1));
    click(wizard->LMDShapeButton1);
    EXPECT_EQ(wizard->Edit1->text(), u"/kurz"_qs) << "a browsed path that does not fit is refused";
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(messageText(), tooLongMessage());

    app->formmessage()->hide();
    // setText() goes round the input's limit, so only the Weiter check stands between this path
    // and the slot.
    wizard->Edit1->setText(pathOf(GetParam().width + 1));
    click(wizard->Buttonweiter);
    EXPECT_EQ(wizard->currentPage(), 1) << "a path that does not fit goes no further";
    EXPECT_TRUE(messageShown());

    browse.answers.push_back(pathOf(GetParam().width));
    click(wizard->LMDShapeButton1);
    click(wizard->Buttonweiter);
    wizard->Edit4->setText(u"Lang"_qs);
    click(wizard->Buttonweiter);
    EXPECT_EQ(table().slotField(SlotFamily::Path, GetParam().slot), pathOf(GetParam().width));
}

// File wizard on slot 1 and on slot 3, folder wizard on slot 3; the instances are named fileSlot1,
// fileSlot3 and folderSlot3.
INSTANTIATE_TEST_SUITE_P(Slots, WizardPathWidthTest,
                         testing::Values(WizardPathWidth{false, 1, 150}, WizardPathWidth{false, 3, 100},
                                         WizardPathWidth{true, 3, 100}),
                         [](const auto &info) {
                             return std::string(info.param.folderWizard ? "folder" : "file") + "Slot" +
                                    std::to_string(info.param.slot);
                         });

// The back button restores page 1's title and buttons and keeps the browsed path; the proposal
// made from the browse stays "run" even after another path is typed.
TEST_F(WizardTest, BackKeepsTheInputsAndTheBrowsedFileStaysTheProposal)
{
    auto wizard = openWizard<Formshortcut>();
    browse.answers.push_back(u"/usr/local/bin/run.bat"_qs);
    click(wizard->LMDShapeButton1);
    click(wizard->Buttonweiter);
    EXPECT_EQ(wizard->Edit4->text(), u"run"_qs);
    click(wizard->Buttonback);
    EXPECT_EQ(wizard->currentPage(), 1);
    EXPECT_FALSE(wizard->Buttonback->isEnabled());
    EXPECT_EQ(withoutAccelerator(wizard->Buttonweiter->text()), u"Weiter  >"_qs);
    EXPECT_EQ(wizard->windowTitle(), u"Verknüpfungen erstellen"_qs);
    EXPECT_EQ(wizard->Edit1->text(), u"/usr/local/bin/run.bat"_qs);
    type(wizard->Edit1, u"/home/anna/other.txt"_qs);
    click(wizard->Buttonweiter);
    EXPECT_EQ(wizard->currentPage(), 2);
    EXPECT_EQ(wizard->Edit4->text(), u"run"_qs);
}

// No answer is queued, so the dialog counts as cancelled and the typed path stays.
TEST_F(WizardTest, CancelledBrowseKeepsThePath)
{
    auto wizard = openWizard<Formshortcut>();
    type(wizard->Edit1, u"/x/y"_qs);
    click(wizard->LMDShapeButton1);
    EXPECT_EQ(wizard->Edit1->text(), u"/x/y"_qs);
}

// Cancel on page 2 leaves slot 3 free and the table out of edit, yet the default desk file is
// written.
TEST_F(WizardTest, CancelWritesNothingButTheDefaultDeskFile)
{
    QFile::remove(programFile(u"tavrindeskdef.DAT"_qs));
    auto wizard = openWizard<Formshortcut>();
    type(wizard->Edit1, u"/x/y"_qs);
    click(wizard->Buttonweiter);
    click(wizard->Buttonabbrechen);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 3), u"false"_qs);
    EXPECT_EQ(table().state(), DeskTable::State::Browse);
    EXPECT_TRUE(QFile::exists(programFile(u"tavrindeskdef.DAT"_qs)));
}

// The folder wizard proposes the last path component and, having no parameter input, leaves the
// slot's "--alt" in place.
TEST_F(WizardTest, FolderWizardProposesTheLastComponentAndKeepsTheSlotParameters)
{
    auto wizard = openWizard<Formshortcutordner>();
    browse.answers.push_back(u"/home/anna/Bilder"_qs);
    click(wizard->LMDShapeButton1);
    EXPECT_EQ(browse.asked, QStringList{u"folder:"_qs + QDir::homePath()}); // nothing typed: home
    click(wizard->Buttonweiter);
    EXPECT_EQ(wizard->Edit4->text(), u"Bilder"_qs);
    EXPECT_EQ(wizard->windowTitle(), u"Ordnerbezeichnung auswählen"_qs);
    click(wizard->Buttonweiter);
    EXPECT_EQ(table().slotField(SlotFamily::Path, 3), u"/home/anna/Bilder"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, 3), u"Bilder"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Param, 3), u"--alt"_qs);
}

// "/" has no last component, so the proposal is empty and Fertig stellen is refused with the name
// message, leaving slot 3 free.
TEST_F(WizardTest, FolderWizardOnTheRootProposesNothing)
{
    auto wizard = openWizard<Formshortcutordner>();
    browse.answers.push_back(u"/"_qs);
    click(wizard->LMDShapeButton1);
    click(wizard->Buttonweiter);
    EXPECT_EQ(wizard->Edit4->text(), QString());
    click(wizard->Buttonweiter);
    EXPECT_EQ(messageText(), u"Bitte geben Sie einen Namen für die Verknüpfung ein."_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 3), u"false"_qs);
}

TEST_F(WizardTest, PathTooltipFollowsTheText)
{
    auto wizard = openWizard<Formshortcut>();
    type(wizard->Edit1, u"/a/very/long/path/to/some/program"_qs);
    QTest::mouseMove(wizard->Edit1, QPoint(5, 5));
    // Besides QTest::mouseMove(), a MouseMove event is sent to Edit1 directly; after it the
    // tooltip is the full text.
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), wizard->Edit1->mapToGlobal(QPointF(6, 6)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(wizard->Edit1, &move);
    EXPECT_EQ(wizard->Edit1->toolTip(), u"/a/very/long/path/to/some/program"_qs);
}

// Image 1 is moved by hand; Weiter is refused for the empty path, yet slot 1's Left and Top
// already hold the moved position.
TEST_F(WizardTest, EachStepStoresTheIconPositionsFirst)
{
    auto wizard = openWizard<Formshortcut>();
    window->Image(1)->move(333, 222);
    click(wizard->Buttonweiter); // refused for the empty path, positions stored all the same
    EXPECT_EQ(table().slotIntField(SlotFamily::Left, 1), 333);
    EXPECT_EQ(table().slotIntField(SlotFamily::Top, 1), 222);
}

// A launcher file proposes its application's name in the interface language.
struct LauncherNameCase {
    const char *language;
    const char *proposal;
};

TEST_F(WizardTest, ALauncherFileProposesItsNameInTheInterfaceLanguage)
{
    const QString entry = dir.filePath(u"openbox-settings.desktop"_qs);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A launcher entry with a default Name and German and Spanish translations.
    file.write("[Desktop Entry]\nType=Application\nExec=obconf\nName=Openbox Configuration\n"
               "Name[de]=Openbox-Einstellungen\nName[es]=Configurar Openbox\n");
    file.close();
    // Editlan codes: GE picks Name[de], SP picks Name[es], EN the plain Name.
    const LauncherNameCase cases[] = {{"GE", "Openbox-Einstellungen"},
                                      {"EN", "Openbox Configuration"},
                                      {"SP", "Configurar Openbox"}};
    // Each language gets a fresh wizard that browses the same launcher.
    for (const LauncherNameCase &c : cases) {
        app->Editlan = QString::fromLatin1(c.language);
        auto wizard = openWizard<Formshortcut>();
        browse.answers.push_back(entry);
        click(wizard->LMDShapeButton1);
        click(wizard->Buttonweiter);
        EXPECT_EQ(wizard->Edit4->text(), QString::fromUtf8(c.proposal)) << c.language;
    }
    // Reset to GE so the typed run below expects the German name.
    app->Editlan = u"GE"_qs;
    // Typed, not browsed: the same proposal.
    auto wizard = openWizard<Formshortcut>();
    type(wizard->Edit1, entry);
    click(wizard->Buttonweiter);
    EXPECT_EQ(wizard->Edit4->text(), u"Openbox-Einstellungen"_qs);
}

TEST_F(WizardTest, TheChoosersStartAtTheFolderOfTheTypedPathElseAtHome)
{
    const QString folder = dir.filePath(u"docs"_qs);
    ASSERT_TRUE(QDir().mkpath(folder));
    struct StartCase {
        QString typed;
        QString start;
    };
    // The start is the folder of the typed path when that folder exists, a typed folder itself,
    // and home for an empty, missing or relative path.
    const StartCase cases[] = {{QString(), QDir::homePath()},
                               {folder + u"/letter.odt"_qs, folder}, // the file need not exist
                               {folder, folder},
                               {u"/no/such/folder/x"_qs, QDir::homePath()},
                               {u"relative/x"_qs, QDir::homePath()}};
    for (const StartCase &c : cases) {
        // Each case runs for both wizards, with the logged start folders cleared first.
        for (bool files : {true, false}) {
            browse.startFolders.clear();
            std::unique_ptr<ShortcutWizard> wizard;
            if (files)
                wizard = openWizard<Formshortcut>();
            else
                wizard = openWizard<Formshortcutordner>();
            type(wizard->Edit1, c.typed);
            click(wizard->LMDShapeButton1);
            EXPECT_EQ(browse.startFolders, QStringList{c.start}) << c.typed.toStdString() << files;
        }
    }
}

TEST_F(WizardTest, AnInstalledApplicationChosenFromTheListBecomesThePathAndProposesItsName)
{
    const QString entry = dir.filePath(u"calc.desktop"_qs);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=calc\nName=Calculator\nName[es]=Calculadora\n");
    file.close();
    app->Editlan = u"SP"_qs;
    auto wizard = openWizard<Formshortcut>();
    // Only the file wizard has the installed-applications button, as the folder wizard's null
    // pointer at the end shows.
    ASSERT_NE(wizard->Buttonanwendungen, nullptr);
    EXPECT_EQ(wizard->Buttonanwendungen->geometry(), QRect(384, 108, 97, 25));
    // The first click finds no answer queued, so nothing changes, though the request is still
    // logged: two entries after the second click.
    click(wizard->Buttonanwendungen); // cancelled: nothing changes
    EXPECT_EQ(wizard->Edit1->text(), QString());
    browse.answers.push_back(entry);
    click(wizard->Buttonanwendungen);
    EXPECT_EQ(browse.asked.size(), 2);
    EXPECT_TRUE(browse.asked.constLast().startsWith(u"applications:"_qs));
    // Editlan "SP" reaches the chooser as locale "es".
    EXPECT_TRUE(browse.asked.constLast().endsWith(u"|es"_qs));
    EXPECT_EQ(wizard->Edit1->text(), entry);
    click(wizard->Buttonweiter);
    // The chosen launcher's Spanish name becomes the proposal.
    EXPECT_EQ(wizard->Edit4->text(), u"Calculadora"_qs);
    app->Editlan = u"GE"_qs;
    EXPECT_EQ(openWizard<Formshortcutordner>()->Buttonanwendungen, nullptr);
}

} // namespace
} // namespace tavrin::test
