// Launcher files the user did not make ask before they run: shortcuts to launchers in different
// places and modes against run or ask, the question window's answers, drops onto such a shortcut
// and launchers dropped onto the desk. What would start is recorded instead of started.
#include "shortcutfixture.h"

#include "common/desktop/launchertrust.h"
#include "common/ui/accelerators.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/formvertrauen.h"
#include "desk/window/launchguard.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin::test {
namespace {

// kPlain is mode 0644. kExecutable adds execute for owner, group and others, which gives 0755.
constexpr QFile::Permissions kPlain =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kExecutable = kPlain | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// Keeps the permission, set-id and sticky bits and drops the file type. A failing stat fails the
// test, and the zeroed struct then yields 0.
mode_t modeOf(const QString &path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

// The program and arguments of each start of a plan.
QList<QStringList> startsOf(const LaunchPlan &plan)
{
    // The first start is the program followed by its arguments, then any further starts, one list
    // per start, so the result can be compared with shownStarts.
    return QList<QStringList>{QStringList{plan.program} + plan.arguments} + plan.furtherStarts;
}

// The starts a question window shows, read back as a shell reads them.
QList<QStringList> shownStarts(const Formvertrauen &question)
{
    QList<QStringList> starts;
    // Each shown line is split back into arguments. The quoting the user sees must therefore yield
    // exactly the arguments that run.
    for (const QString &line : question.Memobefehl->toPlainText().split(u'\n'))
        starts << splitArguments(line);
    return starts;
}

// Slots: a launcher in each trusted place, the downloaded "Rechnung.pdf" (a launcher with a
// document's name and icon), a broken launcher, and an executable script that is no launcher.
enum Slot
{
    // Values are 1-based slot numbers, kApplication through kScript being 1 to 6; kScript also
    // serves as the count of seeded slots.
    kApplication = 1,
    kAutostart,
    kExecutableLauncher,
    kDownloaded,
    kBroken,
    kScript,
};

class LaunchTrustTest : public ShortcutFixture {
protected:
    void SetUp() override
    {
        ShortcutFixture::SetUp();
        // The four XDG variables are saved, then pointed inside the test folder, so the user's
        // application and autostart folders resolve there.
        for (const char *name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            m_saved.push_back({name, qgetenv(name)});
        qputenv("XDG_DATA_HOME", programFile(u"home/.local/share"_qs).toUtf8());
        qputenv("XDG_DATA_DIRS", programFile(u"usr/share"_qs).toUtf8());
        qputenv("XDG_CONFIG_HOME", programFile(u"home/.config"_qs).toUtf8());
        qputenv("XDG_CONFIG_DIRS", programFile(u"etc/xdg"_qs).toUtf8());

        writeLauncher(u"home/.local/share/applications/editor.desktop"_qs, "Editor", kPlain);
        writeLauncher(u"home/.config/autostart/agent.desktop"_qs, "Agent", kPlain);
        // tool.desktop lies in Downloads but is executable; Rechnung.pdf.desktop lies there too
        // and is only 0644.
        writeLauncher(u"home/Downloads/tool.desktop"_qs, "Tool", kExecutable);
        writeLauncher(u"home/Downloads/Rechnung.pdf.desktop"_qs, "Rechnung.pdf", kPlain);
        writeFile(u"home/Downloads/broken.desktop"_qs, "[Desktop Entry]\nType=Application\nName=Broken\n",
                  kPlain);
        writeFile(u"home/Downloads/run.sh"_qs, "#!/bin/sh\n", kExecutable);
        writeFile(u"home/Downloads/brief.odt"_qs, "", kPlain);

        std::vector<SlotSeed> slots = shownSlots(kScript);
        slots[kApplication - 1].path = programFile(u"home/.local/share/applications/editor.desktop"_qs);
        slots[kAutostart - 1].path = programFile(u"home/.config/autostart/agent.desktop"_qs);
        slots[kExecutableLauncher - 1].path = programFile(u"home/Downloads/tool.desktop"_qs);
        slots[kDownloaded - 1].path = downloaded();
        slots[kDownloaded - 1].caption = u"Rechnung.pdf"_qs;
        // The parameter is quoted, so the question shows and runs "a b.txt" as one argument.
        slots[kDownloaded - 1].param = u"'a b.txt'"_qs;
        slots[kBroken - 1].path = programFile(u"home/Downloads/broken.desktop"_qs);
        slots[kScript - 1].path = programFile(u"home/Downloads/run.sh"_qs);
        addDesk(u"online"_qs, {}, slots);
        createCommands();
        showDesk(u"online"_qs);

        // Each plan is recorded instead of started. Only a Broken plan reports failure, so a
        // broken launcher still ends in the start-failure message.
        LaunchGuard::of(*app, *window).setRunner([this](const LaunchPlan &plan) {
            runs.push_back(plan);
            return plan.kind != LaunchKind::Broken;
        });
    }
    void TearDown() override
    {
        // The variables are restored after the base teardown. A variable that was unset before,
        // read as a null QByteArray, is unset again rather than set empty.
        ShortcutFixture::TearDown();
        for (const auto &[name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    void writeFile(const QString &relative, const QByteArray &bytes, QFile::Permissions permissions)
    {
        const QString path = programFile(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }
    // A launcher whose command would write a marker, with a document's icon.
    void writeLauncher(const QString &relative, const char *name, QFile::Permissions permissions)
    {
        // The file placeholder %F expands to the shortcut's parameter and any dropped files. The
        // tests expect these after sh, -c and the quoted script.
        writeFile(relative,
                  "[Desktop Entry]\nType=Application\nName=" + QByteArray(name) +
                      "\nIcon=x-office-document\nExec=sh -c 'echo ran >> \"$0.marker\"' %F\n",
                  permissions);
    }
    QString downloaded() const { return programFile(u"home/Downloads/Rechnung.pdf.desktop"_qs); }
    // Null whenever no question window is open; answering one closes it, and the guard then
    // returns null again.
    Formvertrauen *question() const { return LaunchGuard::of(*app, *window).question(); }

    std::vector<LaunchPlan> runs;

private:
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

TEST_F(LaunchTrustTest, PlacesAndModesAgainstRunOrAsk)
{
    const struct {
        const char *what;
        int slot;
        bool asks;
    } cases[] = {
        {"the user's application folder", kApplication, false},
        {"the user's autostart folder", kAutostart, false},
        {"executable for the user, the user's own", kExecutableLauncher, false},
        {"an executable that is no launcher", kScript, false},
        {"a plain launcher in the downloads", kDownloaded, true},
    };
    // runs accumulates over the cases, so each case compares against its own starting size.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = runs.size();
        window->launchSlot(c.slot);
        // Only the plain launcher in Downloads asks. Its question is modal, runs nothing, and
        // Button2 closes it. Every other case runs at once as Execute without a question.
        if (c.asks) {
            ASSERT_NE(question(), nullptr);
            EXPECT_TRUE(question()->isVisible());
            EXPECT_TRUE(question()->isModal());
            EXPECT_EQ(runs.size(), before);
            QTest::mouseClick(question()->Button2, Qt::LeftButton);
            EXPECT_EQ(question(), nullptr);
        } else {
            EXPECT_EQ(question(), nullptr);
            ASSERT_EQ(runs.size(), before + 1);
            EXPECT_EQ(runs.back().kind, LaunchKind::Execute);
        }
    }
    EXPECT_FALSE(messageShown());
}

TEST_F(LaunchTrustTest, ABrokenLauncherKeepsItsMessageAndAsksNothing)
{
    window->launchSlot(kBroken);
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(messageShown());
    EXPECT_EQ(messageText(), u"Das Element konnte nicht gestartet werden:\n"_qs +
                                 programFile(u"home/Downloads/broken.desktop"_qs));
}

TEST_F(LaunchTrustTest, TheQuestionSaysItIsAProgramAndShowsTheCommandThatRuns)
{
    window->launchSlot(kDownloaded);
    Formvertrauen *asked = question();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->objectName(), u"Formvertrauen"_qs);
    EXPECT_EQ(asked->Label1->text(), u"Diese Datei ist ein Programmstarter, kein Dokument."_qs);
    EXPECT_EQ(asked->Editname->text(), u"Rechnung.pdf"_qs);
    EXPECT_EQ(asked->Editdatei->text(), downloaded());
    EXPECT_TRUE(asked->Editname->isReadOnly());
    EXPECT_TRUE(asked->Memobefehl->isReadOnly());
    // The command as it would run: the launcher's Exec with the shortcut's parameter as its file.
    const QString sh = QStandardPaths::findExecutable(u"sh"_qs);
    // The shown command is one start: sh found on PATH, "-c", the script without its outer quotes,
    // then "a b.txt".
    const QList<QStringList> shown = shownStarts(*asked);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front().mid(0, 3), (QStringList{sh, u"-c"_qs, u"echo ran >> \"$0.marker\""_qs}));
    EXPECT_EQ(shown.front().mid(3), QStringList{u"a b.txt"_qs});
    // Screen readers name the fields by their labels; the picture button by its hint.
    EXPECT_EQ(asked->Labelname->buddy(), asked->Editname);
    EXPECT_EQ(asked->Labeldatei->buddy(), asked->Editdatei);
    EXPECT_EQ(asked->Labelbefehl->buddy(), asked->Memobefehl);

    QTest::mouseClick(asked->Button1, Qt::LeftButton);
    ASSERT_EQ(runs.size(), 1u);
    // Button1 runs exactly the start the window showed.
    EXPECT_EQ(startsOf(runs.front()), shown);
}

TEST_F(LaunchTrustTest, TheQuestionSpeaksTheCurrentLanguage)
{
    // English.ini is copied beside the test files, and Editlan "EN" makes the question take its
    // texts from it. The button texts are compared without their accelerator marks.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/English.ini"),
                            programFile(u"English.ini"_qs)));
    app->Editlan = u"EN"_qs;
    window->launchSlot(kDownloaded);
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->windowTitle(), u"Unknown program launcher"_qs);
    EXPECT_EQ(question()->Label1->text(), u"This file is a program launcher, not a document."_qs);
    EXPECT_EQ(withoutAccelerator(question()->Button1->text()), u"Trust and Launch"_qs);
    EXPECT_EQ(withoutAccelerator(question()->Button2->text()), u"Cancel"_qs);
    QTest::mouseClick(question()->Button2, Qt::LeftButton);
    EXPECT_TRUE(runs.empty());
}

TEST_F(LaunchTrustTest, CancelEscapeAndReturnRunNothingAndTrustingMarksTheFileForNextTime)
{
    // "Abbrechen", Escape and Return (the safe answer is the default) run nothing.
    for (const auto &answer : std::vector<std::function<void(Formvertrauen &)>>{
             [](Formvertrauen &q) { QTest::mouseClick(q.Button2, Qt::LeftButton); },
             [](Formvertrauen &q) { QTest::keyClick(&q, Qt::Key_Escape); },
             [](Formvertrauen &q) { QTest::keyClick(q.Editname, Qt::Key_Return); },
         }) {
        window->launchSlot(kDownloaded);
        ASSERT_NE(question(), nullptr);
        answer(*question());
        EXPECT_EQ(question(), nullptr);
        EXPECT_TRUE(runs.empty());
        // None of the three answers changes the file: it stays 0644.
        EXPECT_EQ(modeOf(downloaded()), mode_t(0644));
    }

    // "Vertrauen und starten" runs the command once and sets the user's executable bit.
    window->launchSlot(kDownloaded);
    ASSERT_NE(question(), nullptr);
    const QList<QStringList> shown = shownStarts(*question());
    QTest::mouseClick(question()->Button1, Qt::LeftButton);
    EXPECT_EQ(question(), nullptr);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(startsOf(runs.back()), shown);
    // Trusting adds only the owner's execute bit: 0644 | 0100 = 0744. With that bit set, the next
    // start runs without asking.
    EXPECT_EQ(modeOf(downloaded()), mode_t(0744));

    // From now on it runs without a question.
    window->launchSlot(kDownloaded);
    EXPECT_EQ(question(), nullptr);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(startsOf(runs.back()), shown);
    EXPECT_FALSE(messageShown());
}

TEST_F(LaunchTrustTest, FilesDroppedOnAnUnknownLauncherAskFirstAndRunWithTheFiles)
{
    // Dropped files go to the question first; nothing runs until it is answered.
    const QStringList paths{programFile(u"home/Downloads/brief.odt"_qs), programFile(u"x y.txt"_qs)};
    EXPECT_TRUE(dropFiles(*window, paths, window->Image(kDownloaded)->geometry().center()));
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(runs.empty());
    const QList<QStringList> shown = shownStarts(*question());
    ASSERT_EQ(shown.size(), 1);
    // After sh, -c and the script come the shortcut's parameter "a b.txt", then the dropped paths
    // in drop order.
    EXPECT_EQ(shown.front().mid(3), (QStringList{u"a b.txt"_qs} + paths));
    QTest::mouseClick(question()->Button1, Qt::LeftButton);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(startsOf(runs.front()), shown);
}

TEST_F(LaunchTrustTest, ALauncherDroppedOnTheDeskBecomesAShortcutThatAsksAtItsFirstRun)
{
    // The pointer at 445,352 holds an icon's grab point: its top-left snaps to 420,328.
    EXPECT_TRUE(dropFiles(*window, {downloaded()}, QPoint(445, 352)));
    EXPECT_EQ(question(), nullptr);
    EXPECT_TRUE(runs.empty());
    // Slots 1 to 6 are taken, so the dropped launcher becomes slot 7. Making it asks nothing; its
    // first run does.
    const int made = kScript + 1;
    ASSERT_EQ(table().slotField(SlotFamily::Path, made), downloaded());
    EXPECT_EQ(table().slotField(SlotFamily::Visible, made), u"true"_qs);
    window->launchSlot(made);
    ASSERT_NE(question(), nullptr);
    EXPECT_TRUE(runs.empty());
    QTest::keyClick(question(), Qt::Key_Escape);
    EXPECT_TRUE(runs.empty());
}

TEST_F(LaunchTrustTest, ALauncherOfAnotherUserRunsOnceAndAsksAgain)
{
    // Only root can hand a file to another user; otherwise the test is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    // The file goes to another user and group id, so trusting it runs it once but leaves the mode
    // at 0644, and each round asks again.
    ASSERT_EQ(::chown(QFile::encodeName(downloaded()).constData(), 65534, 65534), 0);
    for (std::size_t round = 1; round <= 2; ++round) {
        window->launchSlot(kDownloaded);
        ASSERT_NE(question(), nullptr) << round;
        QTest::mouseClick(question()->Button1, Qt::LeftButton);
        EXPECT_EQ(runs.size(), round);
        EXPECT_EQ(modeOf(downloaded()), mode_t(0644));
    }
}

} // namespace
} // namespace tavrin::test
