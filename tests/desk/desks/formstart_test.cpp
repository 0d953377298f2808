// The settings window, the default-desk chooser, the start-up steps and the main menu items of
// the desk-management windows.
#include "desksfixture.h"

#include "common/settings/formstorage.h"
#include "common/settings/settingsstream.h"
#include "common/ui/helpservice.h"
#include "desk/desks/clicklabel.h"
#include "desk/desks/formdefaultdesk.h"
#include "desk/desks/formdeskumb.h"
#include "desk/desks/formloeschendesk.h"
#include "desk/desks/formneudesk.h"
#include "desk/desks/formsprache.h"
#include "common/ui/helpbutton.h"
#include "desk/desks/formstart.h"
#include "desk/store/desktable.h"
#include "desk/window/deskmenus.h"

#include "desk/window/screenssetting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

// Alpha is stored with the colour clNavy, so switching to it visibly changes the desk window's
// background. beta uses the defaults. The windows are not built in SetUp, so tests can write files
// before createWindows.
class Settings : public DesksFixture {
protected:
    void SetUp() override
    {
        DesksFixture::SetUp();
        addDesk(QStringLiteral("Alpha"), {{QStringLiteral("color"), QStringLiteral("clNavy")}});
        addDesk(QStringLiteral("beta"));
    }
    Formstart &start() { return windows->formstart(); }
    QStringList comboItems(const QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};

// The combo box lists the desks in table order and shows the current desk, beta. Edit1 shows the
// default desk.
TEST_F(Settings, ShowsTheDesksTheCurrentDeskAndTheDefaultDesk)
{
    createWindows();
    app->Editdefaultdesk = QStringLiteral("Alpha");
    window->Einstellungen2->trigger();
    ASSERT_TRUE(start().isVisible());
    EXPECT_EQ(start().windowTitle(), QStringLiteral("Tavrin Desktop - Einstellungen"));
    EXPECT_EQ(comboItems(start().ComboBox1), (QStringList{"Alpha", "beta"}));
    EXPECT_EQ(start().ComboBox1->currentText(), QStringLiteral("beta"));
    EXPECT_EQ(start().Edit1->text(), QStringLiteral("Alpha"));
    // Edit1 is read again on every show, so clearing the default while the window is hidden gives
    // "Keine".
    start().hide();
    app->Editdefaultdesk.clear();
    start().show();
    EXPECT_EQ(start().Edit1->text(), QStringLiteral("Keine"));
}

// The version label must be tall and wide enough to show both of its lines in German and in
// Spanish.
TEST_F(Settings, TheVersionLineShowsBothLinesInEveryLanguage)
{
    for (const char *file : {"German.ini", "Spanish.ini"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/") + QLatin1String(file),
                                programFile(QLatin1String(file))));
    createWindows();
    for (const auto &[code, text] : {std::pair{u"GE"_qs, u"Tavrin Desktop\nVersion 2.5"_qs},
                                     std::pair{u"SP"_qs, u"Tavrin Desktop\nVersión 2.5"_qs}}) {
        app->Editlan = code;
        start().show();
        const QLabel *label = start().Label2;
        EXPECT_EQ(label->text(), text) << code.toStdString();
        // Tall and wide enough for both lines, and inside the window's client area.
        EXPECT_GE(label->height(), label->sizeHint().height()) << code.toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << code.toStdString();
        // The label must be at least two line spacings tall, so the second line is not cut off.
        EXPECT_GE(label->height(), 2 * label->fontMetrics().lineSpacing()) << code.toStdString();
        // The label's bottom edge must lie inside its parent's height.
        EXPECT_LE(label->geometry().bottom(), label->parentWidget()->height()) << code.toStdString();
        start().hide();
    }
}

TEST_F(Settings, ChoosingADeskInTheComboBoxSwitchesAndChecksItsMenuItem)
{
    createWindows();
    window->hide();
    start().show();
    // Index 0 is Alpha. Its clNavy background is expected as QColor(0, 0, 128), and the hidden
    // desk window is shown again.
    start().ComboBox1->setCurrentIndex(0);
    start().ComboBox1Click();
    EXPECT_EQ(window->DBEdit2, QStringLiteral("Alpha"));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(findMenuItemByCaption(window->wechseln1, QStringLiteral("Alpha"))->isChecked());
    // Choosing a desk here leaves the default-desk file at its prior value, "online".
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT"))), QStringLiteral("online"));

    // A typed name of no desk changes nothing, and the desk window still comes up.
    window->hide();
    // An edited text that names no desk leaves Alpha current.
    start().ComboBox1->setEditText(QStringLiteral("nirgends"));
    start().ComboBox1Click();
    EXPECT_EQ(window->DBEdit2, QStringLiteral("Alpha"));
    EXPECT_TRUE(window->isVisible());
}

// The checkbox is loaded from the ini file on each show and written on btnclose. It is written
// again when the desk window closes.
TEST_F(Settings, BeimStartAnzeigenIsReadOnEveryShowAndSavedOnClose)
{
    createWindows();
    const QString ini = programFile(QString::fromLatin1(kFormStartFileName));
    ASSERT_TRUE(writeCheckstart(ini, false));
    start().show();
    EXPECT_FALSE(start().checkstart->isChecked());
    QTest::mouseClick(start().checkstart, Qt::LeftButton);
    QTest::mouseClick(start().btnclose, Qt::LeftButton);
    EXPECT_FALSE(start().isVisible());
    EXPECT_TRUE(readCheckstart(ini, false));

    // Saved again when the program ends.
    ASSERT_TRUE(writeCheckstart(ini, false));
    start().show();
    start().checkstart->setChecked(true);
    window->close();
    EXPECT_TRUE(readCheckstart(ini, false));
}

// The all-screens checkbox writes only its own file. The settings window's ini keeps the same
// bytes after closing, so the two settings cannot overwrite each other.
TEST_F(Settings, AufAllenBildschirmenSwitchesTheDeskAndIsKeptInAFileOfItsOwn)
{
    createWindows();
    const QString deskstart = programFile(QString::fromLatin1(kFormStartFileName));
    const QString screens = programFile(QString::fromLatin1(kScreensSettingFileName));
    ASSERT_TRUE(writeCheckstart(deskstart, true));
    QFile before(deskstart);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray deskstartBytes = before.readAll();
    before.close();

    // Checked by default, with no file of its own.
    start().show();
    // With no file of its own the setting counts as checked, and the desk window covers all
    // screens.
    EXPECT_TRUE(start().checkscreens->isChecked());
    EXPECT_TRUE(window->coversAllScreens());
    EXPECT_FALSE(QFile::exists(screens));

    start().checkscreens->click();
    EXPECT_FALSE(window->coversAllScreens());
    EXPECT_FALSE(readAllScreensSetting(dir.path()));
    QTest::mouseClick(start().btnclose, Qt::LeftButton);
    window->close();
    // The settings window's own file holds the same bytes as before.
    QFile after(deskstart);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), deskstartBytes);

    start().checkscreens->click();
    EXPECT_TRUE(window->coversAllScreens());
    EXPECT_TRUE(readAllScreensSetting(dir.path()));
}

// parseAllScreens(text, fallback) matches the section and key whatever their case, and accepts
// CRLF line ends and blanks around "=". "no" and "FALSE" read as false. Empty text, another
// section, or a value such as "maybe" gives the fallback.
TEST(ScreensSetting, ReadsTheKeyWhateverItsCase)
{
    EXPECT_TRUE(parseAllScreens("", true));
    EXPECT_FALSE(parseAllScreens("[Formstart]\ncheckscreens_Checked=FALSE\n", true));
    EXPECT_FALSE(parseAllScreens("[formstart]\r\nCHECKSCREENS_CHECKED = no\r\n", true));
    EXPECT_TRUE(parseAllScreens("[Formstart]\ncheckscreens_Checked=TRUE\n", false));
    EXPECT_TRUE(parseAllScreens("[Other]\ncheckscreens_Checked=FALSE\n", true)) << "another section";
    EXPECT_TRUE(parseAllScreens("[Formstart]\ncheckscreens_Checked=maybe\n", true));
}

// The settings window opens after the splash only when checkstart is saved as true. The setting is
// read again on each signal.
TEST_F(Settings, AfterTheSplashTheWindowShowsOnlyWhenWanted)
{
    createWindows();
    ASSERT_TRUE(writeCheckstart(programFile(QString::fromLatin1(kFormStartFileName)), false));
    Q_EMIT window->startupSplashFinished();
    EXPECT_FALSE(start().isVisible());
    ASSERT_TRUE(writeCheckstart(programFile(QString::fromLatin1(kFormStartFileName)), true));
    Q_EMIT window->startupSplashFinished();
    EXPECT_TRUE(start().isVisible());
}

// A start-up with checkstart off never constructs the settings window, not even when the program
// ends.
TEST_F(Settings, AStartUpThatShowsNoDeskWindowBuildsNone)
{
    const QString ini = programFile(QString::fromLatin1(kFormStartFileName));
    ASSERT_TRUE(writeCheckstart(ini, false));
    createWindows();
    windows->FormCreate();
    Q_EMIT window->startupSplashFinished();
    EXPECT_EQ(windows->builtFormstart(), nullptr);
    // The end of the program writes the setting as it was read at start.
    window->close();
    EXPECT_EQ(windows->builtFormstart(), nullptr);
    // Reading with fallback true still gives false, so the close wrote the stored false rather
    // than leaving the key missing.
    EXPECT_FALSE(readCheckstart(ini, true));

    // A new desk from the main menu builds the settings window it reports to.
    window->Neu2->trigger();
    EXPECT_TRUE(windows->formneudesk().isVisible());
    ASSERT_NE(windows->builtFormstart(), nullptr);
    EXPECT_FALSE(windows->builtFormstart()->isVisible());
}

TEST_F(Settings, TheButtonsOpenTheirWindowsAndTheHelp)
{
    // The recording help service collects the help ids requested.
    RecordingHelpService help;
    app->setHelpService(&help);
    createWindows();
    start().show();
    QTest::mouseClick(start().btndeskadd, Qt::LeftButton);
    EXPECT_TRUE(windows->formneudesk().isVisible());
    QTest::mouseClick(windows->formneudesk().Button1, Qt::LeftButton);
    QTest::mouseClick(start().btnsprache, Qt::LeftButton);
    EXPECT_TRUE(windows->formsprache().isVisible());
    QTest::mouseClick(start().btnhilfe, Qt::LeftButton);
    QStringList modals;
    // Each modal dialog is recorded by object name. The default-desk chooser is closed with
    // SpeedButton1 so that the next click can go on.
    onModal([&](QDialog &dialog) {
        modals << dialog.objectName();
        if (auto *chooser = dynamic_cast<Formdefaultdesk *>(&dialog))
            QTest::mouseClick(chooser->SpeedButton1, Qt::LeftButton);
    });
    QTest::mouseClick(start().btnstandard, Qt::LeftButton);
    QTest::mouseClick(start().btnhintergrund, Qt::LeftButton);
    start().Label2Click();
    // The order is the chooser from btnstandard, then the background window from btnhintergrund,
    // then the splash from Label2Click.
    EXPECT_EQ(modals, (QStringList{"Formdefaultdesk", "Formback", "SplashForm"}));
    // Two help requests are recorded, with ids 100 and then 800.
    EXPECT_EQ(help.requests(), (std::vector<int>{100, 800}));
}

// The chooser shows the prompt "Desktops" with its OK button disabled until a desk is picked.
// Picking index 1, beta, enables OK, and confirming writes beta to Editdefaultdesk, Edit1 and the
// file.
TEST_F(Settings, TheDefaultDeskChooserShowsItsPromptUntilADeskIsChosen)
{
    createWindows();
    app->Editdefaultdesk = QStringLiteral("Alpha");
    start().show();
    onModal([&](QDialog &dialog) {
        auto &chooser = dynamic_cast<Formdefaultdesk &>(dialog);
        EXPECT_EQ(chooser.LMDComboBox1->currentText(), QStringLiteral("Desktops"));
        EXPECT_EQ(comboItems(chooser.LMDComboBox1), (QStringList{"Alpha", "beta"}));
        EXPECT_FALSE(chooser.LMDShapeButton1->isEnabled());
        chooser.LMDComboBox1->setCurrentIndex(1);
        chooser.LMDComboBox1Click();
        EXPECT_TRUE(chooser.LMDShapeButton1->isEnabled());
        QTest::mouseClick(chooser.LMDShapeButton1, Qt::LeftButton);
        EXPECT_FALSE(chooser.isVisible());
    });
    QTest::mouseClick(start().btnstandard, Qt::LeftButton);
    EXPECT_EQ(app->Editdefaultdesk, QStringLiteral("beta"));
    EXPECT_EQ(start().Edit1->text(), QStringLiteral("beta"));
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT"))), QStringLiteral("beta"));
}

// The file is removed first, so finding Alpha in it proves that closing without a choice rewrote
// the default unchanged.
TEST_F(Settings, ClosingTheChooserWithoutAChoiceKeepsAndWritesTheDefault)
{
    createWindows();
    app->Editdefaultdesk = QStringLiteral("Alpha");
    QFile::remove(programFile(QStringLiteral("tavrindeskdef.DAT")));
    onModal([&](QDialog &dialog) {
        QTest::mouseClick(dynamic_cast<Formdefaultdesk &>(dialog).LMDShapeButton2, Qt::LeftButton);
    });
    QTest::mouseClick(start().btnstandard, Qt::LeftButton);
    EXPECT_EQ(app->Editdefaultdesk, QStringLiteral("Alpha"));
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT"))), QStringLiteral("Alpha"));
}

// No update file exists in the program folder, so a message names the path it tried and the desk
// window stays open.
TEST_F(Settings, OnlineUpdateThatCannotStartIsReportedAndTheProgramRunsOn)
{
    createWindows();
    start().show();
    QTest::mouseClick(start().btnupdate, Qt::LeftButton);
    EXPECT_FALSE(window->hasClosed());
    EXPECT_EQ(message(), QStringLiteral("Das Update-Programm konnte nicht gestartet werden:\n") +
                             programFile(QStringLiteral("update")));
}

// The script writes its working directory to a temporary file and then renames it, so the marker
// appears only once it is complete. The test checks that the updater ran in the program folder and
// that the program ended.
TEST_F(Settings, OnlineUpdateStartsTheUpdaterInTheProgramFolderAndEnds)
{
    const QString marker = programFile(QStringLiteral("started"));
    QFile script(programFile(QStringLiteral("update")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\npwd > started.tmp && mv started.tmp started\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    createWindows();
    start().show();
    QTest::mouseClick(start().btnupdate, Qt::LeftButton);
    EXPECT_TRUE(window->hasClosed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 10000));
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(started.readAll()).trimmed(), QDir(dir.path()).canonicalPath());
}

// This fixture adds no desks, so the desk table starts empty.
class FirstStart : public DesksFixture {};

// With an empty table, FormCreate shows the settings window, and its activation opens the new-desk
// window.
TEST_F(FirstStart, AnEmptyTableOpensTheSettingsWindowAndTheNewDeskWindowOnTop)
{
    createWindows();
    windows->FormCreate();
    EXPECT_TRUE(windows->formstart().isVisible());
    windows->formstart().FormActivate(); // activation follows the show
    EXPECT_TRUE(windows->formneudesk().isVisible());
}

// A single desk with an empty name still leads FormCreate to open the settings window.
TEST_F(FirstStart, OneDeskWithAnEmptyNameOpensTheSettingsWindow)
{
    addDesk(QString());
    createWindows();
    windows->FormCreate();
    EXPECT_TRUE(windows->formstart().isVisible());
}

// The two named desks from the Settings fixture count as usable, so FormCreate leaves the settings
// window closed.
TEST_F(Settings, AUsableDeskKeepsTheSettingsWindowClosedAtStart)
{
    createWindows();
    windows->FormCreate();
    EXPECT_FALSE(start().isVisible());
}

TEST_F(Settings, WindowsDesktopHidesTheSettingsWindowToo)
{
    createWindows();
    // A tray host is reported present before WindowsDesktop1 hides the desk window, and the
    // settings window hides with it.
    window->setTrayHostPresent(true);
    window->show();
    start().show();
    window->WindowsDesktop1->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(start().isVisible());
}

// Each of the three Desktop menu items shows its own window, and all three can be open together.
TEST_F(Settings, TheDesktopItemsShowTheirWindows)
{
    createWindows();
    window->Neu2->trigger();
    window->Umbenennen1->trigger();
    window->Lschen2->trigger();
    EXPECT_TRUE(windows->formneudesk().isVisible());
    EXPECT_TRUE(windows->formdeskumb().isVisible());
    EXPECT_TRUE(windows->formloeschendesk().isVisible());
}

} // namespace
} // namespace tavrin::test
