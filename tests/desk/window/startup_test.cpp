// Start-up, desk-name label placement, display change and shutdown of the desk window.
#include "deskfixture.h"

#include "common/lang/languagefile.h"
#include "common/lang/messagekeys.h"
#include "common/settings/settingsstream.h"
#include "desk/store/desktable.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/splashform.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace tavrin::test {
namespace {

// Builds on DeskFixture so that each test can add desks and write settings or language files
// first, and then run the window's start-up itself through start().
class StartUp : public DeskFixture {
protected:
    // Closes the application's table and builds a new Formmain in place of the fixture's window
    // before calling FormCreate, so the start-up reads the desks and files the test has just
    // written.
    void start()
    {
        app->table().close();
        window = std::make_unique<Formmain>(*app);
        window->FormCreate();
    }
    // Writes the desk name into tavrindeskdef.DAT, the same file the window writes again when it
    // closes.
    void writeDefaultDesk(const QString &name)
    {
        ASSERT_TRUE(writeSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT")),
                                        SettingsEdit::DefaultDesk, name));
    }
    // The size of the screen the window is on, which sets where the desk-name label is placed.
    QSize screen() const { return window->screen()->geometry().size(); }
};

TEST_F(StartUp, FindsTheDefaultDeskOnlineAndWritesBothFilesOnClose)
{
    addDesk(QStringLiteral("Arbeit"));
    addDesk(QStringLiteral("online"), {{QStringLiteral("color"), QStringLiteral("clGreen")}});
    start();
    EXPECT_EQ(window->DBEdit2, QStringLiteral("online"));
    // The desk's colour value "clGreen" is shown as QColor(0, 128, 0).
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 128, 0));
    // The wechseln1 menu gets one action per desk, so two desks give two actions.
    EXPECT_EQ(window->wechseln1->actions().size(), 2);
    // The splash follows the desk window's first showing.
    EXPECT_EQ(window->startupSplash(), nullptr);
    window->show();
    // QTRY_VERIFY keeps running the event loop until the splash exists, because it is made only
    // after the first showing and not by show() itself.
    QTRY_VERIFY(window->startupSplash() != nullptr);
    EXPECT_EQ(window->startupSplash()->timer1()->interval(), 1000);
    EXPECT_TRUE(window->startupSplash()->isVisible());

    // The file is removed first, so the check after close() can only pass if closing wrote it.
    QFile::remove(programFile(QStringLiteral("tavrindeskdef.DAT")));
    window->close();
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT"))), QStringLiteral("online"));
    // "GE" is written as the language when no settings file chose another one.
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrinlan.dat"))), QStringLiteral("GE"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

struct DefaultDeskCase {
    const char *what;
    QStringList desks;       // in table order
    const char *defaultDesk; // nullptr: no settings file
    const char *shown;
};

class StartUpDesk : public StartUp, public testing::WithParamInterface<DefaultDeskCase> {};

TEST_P(StartUpDesk, ShowsTheDefaultDeskOrElseTheLastOne)
{
    for (const QString &desk : GetParam().desks)
        addDesk(desk);
    if (GetParam().defaultDesk)
        writeDefaultDesk(QString::fromUtf8(GetParam().defaultDesk));
    start();
    EXPECT_EQ(window->DBEdit2, QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(window->DBText1->text(), QString::fromUtf8(GetParam().shown));
}

// builtin: with no settings file, "online" is chosen. nomatch: "online2" is not "online", so the
// last desk, Arbeit, is shown. otherCase: "SPIELE" finds "Spiele" whatever the case. empty: an
// empty name finds nothing, so the last desk, Büro, is shown.
INSTANTIATE_TEST_SUITE_P(
    Desks, StartUpDesk,
    testing::Values(DefaultDeskCase{"builtin", {"Arbeit", "online"}, nullptr, "online"},
                    DefaultDeskCase{"nomatch", {"online2", "Büro", "Arbeit"}, nullptr, "Arbeit"},
                    DefaultDeskCase{"otherCase", {"Spiele", "Arbeit", "Büro"}, "SPIELE", "Spiele"},
                    DefaultDeskCase{"empty", {"Arbeit", "Büro"}, "", "Büro"}),
    [](const testing::TestParamInfo<DefaultDeskCase> &info) { return std::string(info.param.what); });

TEST_F(StartUp, AnEmptyTableDrawsNothingAndTheDeskNameMenuHoldsOnlyTheTitle)
{
    start();
    EXPECT_EQ(window->DBEdit2, QString());
    // With no desk to colour it, the window keeps the grey QColor(192, 192, 192).
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_TRUE(window->wechseln1->actions().isEmpty());
    // The desk-name popup still gets its title entry even when there is no desk to list.
    ASSERT_EQ(window->PopupMenu3->actions().size(), 1);
    EXPECT_EQ(window->PopupMenu3->actions().first()->text(), QStringLiteral("Tavrin Desktop 2.0"));
    for (int slot = 1; slot <= kSlotCount; ++slot)
        EXPECT_TRUE(window->Image(slot)->isHidden());
}

TEST_F(StartUp, ATableThatCannotBeOpenedIsReportedAndTheWindowComesUpWithoutDesks)
{
    app->table().close();
    // rmdir removes the folder only while it is empty, and removeRecursively also clears one that
    // holds files. Either way the path is free for a plain file, which keeps the table from being
    // opened.
    QDir(dir.path()).rmdir(QStringLiteral("data"));
    QDir(dir.filePath(QStringLiteral("data"))).removeRecursively();
    QFile blocker(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    blocker.close();
    start();
    // Exactly one error is reported, and it names dbdetails.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QLatin1String("dbdetails"))) << errors.first().toStdString();
    EXPECT_TRUE(window->wechseln1->actions().isEmpty());
    EXPECT_TRUE(window->PopupMenu3->actions().isEmpty());
    // The splash never appears because the start-up stops after the failed open.
    EXPECT_EQ(window->startupSplash(), nullptr) << "the rest of the start-up is skipped";
}

TEST_F(StartUp, TheLanguageOfTheSettingsFileRelabelsTheWindow)
{
    QFile english(programFile(QStringLiteral("English.ini")));
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    // The Formmain section's key replaces the built-in caption of the wechseln1 menu.
    english.write("[Formmain]\nFormmain.wechseln1.Caption=My desktops\n");
    english.close();
    ASSERT_TRUE(writeSettingsStream(programFile(QStringLiteral("tavrinlan.dat")), SettingsEdit::Language,
                                    QStringLiteral("EN")));
    addDesk(QStringLiteral("online"));
    start();
    EXPECT_EQ(app->Editlan, QStringLiteral("EN"));
    EXPECT_EQ(window->wechseln1->title(), QStringLiteral("My desktops"));
    ASSERT_NE(app->language().file(), nullptr);
    window->close();
    // The language file is held only while the window is open.
    EXPECT_EQ(app->language().file(), nullptr) << "closing releases the language file";
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrinlan.dat"))), QStringLiteral("EN"));
}

// The box of a second start whose running copy does not answer speaks the language of the
// settings file where its language file gives the text, else German.
TEST_F(StartUp, TheMessageOfAStartThatEndsAtOnceFollowsTheSettingsLanguage)
{
    QFile english(programFile(QStringLiteral("English.ini")));
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    english.write("[Misc]\nmssrunning=Tavrin Desktop is already running!!!!!\n");
    english.close();
    QFile spanish(programFile(QStringLiteral("Spanish.ini")));
    ASSERT_TRUE(spanish.open(QIODevice::WriteOnly));
    spanish.write("[Misc]\nmssname=Ya existe\n");
    spanish.close();
    // EN: the key is in English.ini. SP: Spanish.ini has only mssname, so the German text is used.
    // GE: there is no German.ini here, so the built-in German text is used. No settings file also
    // gives German.
    const struct {
        const char *code; // nullptr: no settings file
        const char *expected;
    } cases[] = {
        {"EN", "Tavrin Desktop is already running!!!!!"},
        {"SP", "Tavrin Desktop läuft bereits!!!!!"}, // the file lacks the key
        {"GE", "Tavrin Desktop läuft bereits!!!!!"}, // no German.ini in this folder
        {nullptr, "Tavrin Desktop läuft bereits!!!!!"},
    };
    for (const auto &c : cases) {
        QFile::remove(programFile(QStringLiteral("tavrinlan.dat")));
        if (c.code)
            ASSERT_TRUE(writeSettingsStream(programFile(QStringLiteral("tavrinlan.dat")), SettingsEdit::Language,
                                            QString::fromLatin1(c.code)));
        // A new DeskApplication on the same folder is built in each round, so it reads the
        // tavrinlan.dat written in that round.
        DeskApplication starting(dir.path());
        EXPECT_EQ(starting.startupMessageText(msg::mssrunning), QString::fromUtf8(c.expected))
            << (c.code ? c.code : "none");
    }
}

// The language of the settings file is in force before anything of a start can show a text: the
// error box of a desk picture that cannot be read, drawn before the desk window is translated,
// speaks it.
TEST_F(StartUp, TheErrorBoxesOfTheStartSpeakTheLanguageOfTheSettingsFile)
{
    // The shipped English.ini is copied so the expected text comes from the real msspicbad entry.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/English.ini"),
                            programFile(QStringLiteral("English.ini"))));
    ASSERT_TRUE(writeSettingsStream(programFile(QStringLiteral("tavrinlan.dat")), SettingsEdit::Language,
                                    QStringLiteral("EN")));
    const QString picture = programFile(QStringLiteral("broken.png"));
    QFile broken(picture);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file starts with the PNG signature but the rest is text, so reading it as a picture
    // fails and an error box is raised during start-up.
    broken.write("\x89PNG\r\n\x1a\n not a picture at all");
    broken.close();
    addDesk(QStringLiteral("online"), {{QStringLiteral("image"), picture}});
    start();
    ASSERT_EQ(errors.size(), 1);
    // The word "ungültig" must not appear in the error, so a German text here would fail the test.
    EXPECT_FALSE(errors.first().contains(QStringLiteral("ungültig"))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(picture)) << errors.first().toStdString();
    const std::shared_ptr<const LanguageFile> english =
        LoadLanguageFile(QStringLiteral(TAVRIN_SOURCE_DIR "/resources"), QStringLiteral("English.ini"));
    ASSERT_NE(english, nullptr);
    const QString expected = english->readString(QStringLiteral("Misc"), QStringLiteral("msspicbad"), QString());
    ASSERT_FALSE(expected.isEmpty());
    // Only the part of msspicbad before the %1 placeholder is compared, because the rest of the
    // message is filled in with the picture's path.
    EXPECT_TRUE(errors.first().startsWith(expected.section(QStringLiteral("%1"), 0, 0)))
        << errors.first().toStdString();
}

TEST_F(StartUp, ALanguageFileFarBeyondAnyRealSizeIsRefusedOnceWithAMessageAndTheBuiltInTextsStay)
{
    QFile german(programFile(QStringLiteral("German.ini")));
    ASSERT_TRUE(german.open(QIODevice::WriteOnly));
    german.write("[Formmain]\nFormmain.wechseln1.Caption=Aus der Datei\n");
    // resize pads the file with zero bytes to one byte over kLargestLanguageFile, just past the
    // allowed size.
    ASSERT_TRUE(german.resize(kLargestLanguageFile + 1));
    german.close();
    addDesk(QStringLiteral("online"));
    start();
    EXPECT_EQ(app->Editlan, QStringLiteral("GE"));
    // The caption in the refused file is not used, so the built-in "Meine Desktops" stays.
    EXPECT_EQ(window->wechseln1->title(), QStringLiteral("Meine Desktops"));
    // The single error is the German msslangsize text, then a newline and the path of the refused
    // file.
    EXPECT_EQ(errors, QStringList{msg::msslangsize.german() + QStringLiteral("\n") +
                                  programFile(QStringLiteral("German.ini"))});
    QWidget other;
    // Applying the language to another widget must not report the oversized file a second time.
    app->applyLanguage(&other);
    EXPECT_EQ(errors.size(), 1) << "told once";
}

TEST_F(StartUp, TheDeskNameKeepsItsRightEdge30PixelsFromTheScreenEdge)
{
    addDesk(QStringLiteral("short"));
    start();
    // geometry().right() is the label's last pixel, so adding 1 gives its outer edge. On a
    // 1280-wide screen that edge is at 1250.
    const int right = screen().width() - 30;
    EXPECT_EQ(window->DBText1->geometry().right() + 1, right);
    EXPECT_EQ(window->DBText1->y(), screen().height() - 60);
    // The desk is renamed through edit, setField and post. The label takes the longer text but
    // keeps the same right edge, so it grows to the left.
    table().edit();
    table().setField(QStringLiteral("desktop"), QStringLiteral("a much longer desk name here"));
    table().post();
    EXPECT_EQ(window->DBText1->text(), QStringLiteral("a much longer desk name here"));
    EXPECT_EQ(window->DBText1->geometry().right() + 1, right);
}

TEST_F(StartUp, ARequestToEndClosesModalBoxesAndWritesTheSettingsAlsoWhenHidden)
{
    addDesk(QStringLiteral("online"));
    start();
    window->show();
    window->hide(); // the desk window put away, the program still running
    QFile::remove(programFile(QStringLiteral("tavrindeskdef.DAT")));
    QFile::remove(programFile(QStringLiteral("tavrinlan.dat")));
    // The zero-delay timer runs endOnRequest only after box.exec() has started its own event loop,
    // so the request arrives while the modal box is open.
    QTimer::singleShot(0, window.get(), &Formmain::endOnRequest);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavrin Desktop"), QStringLiteral("open"),
                    QMessageBox::Ok, window.get());
    // This guard fails the test and closes the box if the request has not closed it within 5000
    // ms, so exec() cannot hang.
    QTimer::singleShot(5000, &box, [&box] {
        ADD_FAILURE() << "the request left the box open";
        box.done(0);
    });
    box.exec(); // returns because the request put the box away
    EXPECT_TRUE(window->hasClosed());
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT"))), QStringLiteral("online"));
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrinlan.dat"))), QStringLiteral("GE"));
}

TEST_F(StartUp, ADisplayChangeFitsTheWindowAndMovesTheDeskName)
{
    addDesk(QStringLiteral("online"));
    start();
    // For 1024 x 768, the window becomes 1024 x 732, which is 36 pixels less in height. The
    // label's right edge moves to 994 and its top to 708.
    window->DisplayChange(QSize(1024, 768));
    EXPECT_EQ(window->size(), QSize(1024, 732));
    EXPECT_EQ(window->DBText1->geometry().right() + 1, 1024 - 30);
    EXPECT_EQ(window->DBText1->y(), 768 - 60);
}

} // namespace
} // namespace tavrin::test
