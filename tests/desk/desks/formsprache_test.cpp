// The language window: relabelling before confirming, the code written on every close, the
// settings and desk windows relabelled, the language kept over a restart.
#include "desksfixture.h"

#include "common/settings/settingsstream.h"
#include "common/ui/accelerators.h"
#include "desk/desks/formsprache.h"
#include "desk/desks/formstart.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <map>
#include <vector>

namespace tavrin::test {
namespace {

// Copies the German, English and Spanish language files from the source resources into the program
// folder, then adds one desk and builds the windows.
class Language : public DesksFixture {
protected:
    void SetUp() override
    {
        DesksFixture::SetUp();
        for (const char *file : {"German.ini", "English.ini", "Spanish.ini"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/") + QLatin1String(file),
                                    programFile(QLatin1String(file))));
        addDesk(QStringLiteral("Alpha"));
        createWindows();
    }
    Formsprache &form() { return windows->formsprache(); }
    // Reads the code saved in tavrinlan.dat, giving "-" when the file has none.
    QString storedCode() { return readSettingsStream(programFile(QStringLiteral("tavrinlan.dat"))).value_or("-"); }
};

// One row of the relabel test: the text set in the combo box, the prompt and button caption
// expected before confirming, and the language code expected afterwards.
struct Relabel {
    const char *label;
    QString entry;
    QString prompt;
    QString button;
    QString code; // the code after confirming
};

class Relabels : public Language, public testing::WithParamInterface<Relabel> {};

// The labels follow the typed entry straight away, but Editlan and the saved file change only when
// btnok is pressed.
TEST_P(Relabels, ThePromptAndButtonFollowTheEntryBeforeConfirming)
{
    const Relabel &c = GetParam();
    form().show();
    EXPECT_EQ(form().cbsprache->currentText(), QStringLiteral("Deutsch"));
    form().cbsprache->setEditText(c.entry);
    EXPECT_EQ(form().Label1->text(), c.prompt);
    // The accelerator marker is stripped so that only the caption text is compared.
    EXPECT_EQ(withoutAccelerator(form().btnok->text()), c.button);
    EXPECT_EQ(app->Editlan, QStringLiteral("GE")); // nothing confirmed yet
    QTest::mouseClick(form().btnok, Qt::LeftButton);
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(app->Editlan, c.code);
    EXPECT_EQ(storedCode(), c.code);
}

// "english" in lower case matches no entry, so the German captions stay and the code remains GE.
// The empty entry keeps GE as well.
INSTANTIATE_TEST_SUITE_P(
    Entries, Relabels,
    testing::Values(Relabel{"english", "English", "Select the language", "Apply", "EN"},
                    Relabel{"spanish", "Español", "Elija el idioma", "Aplicar", "SP"},
                    Relabel{"otherCaseMapsToNothing", "english", "Sprache auswählen", "Übernehmen", "GE"},
                    Relabel{"emptyItem", "", "Sprache auswählen", "Übernehmen", "GE"}),
    [](const auto &info) { return std::string(info.param.label); });

// Confirming English relabels the open settings window and the desk window's menu items at once.
TEST_F(Language, EnglishRelabelsTheSettingsAndDeskWindowsAtOnce)
{
    windows->formstart().show();
    windows->formstart().btnsprache->click();
    form().cbsprache->setEditText(QStringLiteral("English"));
    form().btnokClick();
    EXPECT_EQ(withoutAccelerator(windows->formstart().btndeskadd->text()), QStringLiteral("Add desktop"));
    EXPECT_EQ(window->Einstellungen2->text(), QStringLiteral("Settings"));
    EXPECT_EQ(window->wechseln1->title(), QStringLiteral("My desktops"));
}

// The buttons of the shown windows that carry a letter, with their captions.
std::map<QPushButton *, QString> markedButtons(const std::vector<QWidget *> &windows)
{
    // The map is keyed by button pointer, so equal maps mean the same buttons still carry the same
    // captions, letters included.
    std::map<QPushButton *, QString> marked;
    for (QWidget *window : windows)
        for (QPushButton *button : window->findChildren<QPushButton *>())
            if (!acceleratorOf(button->text()).isNull())
                marked[button] = button->text();
    return marked;
}

// Confirming the language in force (its own entry, or the empty item that keeps it) translates the
// settings and desk windows again; their buttons keep their letters.
TEST_F(Language, ConfirmingTheLanguageInForceKeepsTheLettersOfTheButtons)
{
    // Both the entry for the language in force and the empty item are tried, each confirmed while
    // German is in force.
    for (const QString &entry : {QStringLiteral("Deutsch"), QString()}) {
        windows->formstart().show();
        window->show();
        // Letters are assigned first so that the buttons have markers to lose. The ASSERT below
        // guards against an empty comparison.
        assignAccelerators(&windows->formstart());
        assignAccelerators(window.get());
        const std::map<QPushButton *, QString> before = markedButtons({&windows->formstart(), window.get()});
        ASSERT_FALSE(before.empty());
        form().show();
        form().cbsprache->setEditText(entry);
        form().btnokClick();
        EXPECT_EQ(app->Editlan, QStringLiteral("GE"));
        EXPECT_EQ(markedButtons({&windows->formstart(), window.get()}), before) << entry.toStdString();
    }
}

TEST_F(Language, EveryCloseWritesTheCodeInForce)
{
    // The file is removed first, so finding EN afterwards proves that the Escape close wrote it.
    QFile::remove(programFile(QStringLiteral("tavrinlan.dat")));
    app->Editlan = QStringLiteral("EN");
    form().show();
    // On showing, the combo box and the prompt follow the code already in force, EN.
    EXPECT_EQ(form().cbsprache->currentText(), QStringLiteral("English"));
    EXPECT_EQ(form().Label1->text(), QStringLiteral("Select the language"));
    QTest::keyClick(&form(), Qt::Key_Escape);
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(storedCode(), QStringLiteral("EN"));
}

TEST_F(Language, SpanishIsLoadedAfterARestart)
{
    form().show();
    form().cbsprache->setEditText(QStringLiteral("Español"));
    form().btnokClick();
    // The old windows are closed and destroyed before a second application is built on the same
    // program folder.
    window->close();
    windows.reset();
    window.reset();

    DeskApplication restarted(dir.path());
    // Error boxes from the restarted application are collected into the same list as before.
    restarted.setErrorBox([this](const QString &text) { errors << text; });
    Formmain desk(restarted);
    // FormCreate reads the saved code, so SP and the Spanish menu captions appear without touching
    // the language window.
    desk.FormCreate();
    EXPECT_EQ(restarted.Editlan, QStringLiteral("SP"));
    EXPECT_EQ(desk.Einstellungen2->text(), QStringLiteral("Configuración"));
    desk.close();
}

} // namespace
} // namespace tavrin::test
