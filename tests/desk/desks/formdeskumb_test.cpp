// The rename window: renames, the default desk following, refused names and the message.
#include "desksfixture.h"

#include "common/settings/settingsstream.h"
#include "desk/desks/formdeskumb.h"
#include "desk/desks/formstart.h"
#include "desk/store/desktable.h"
#include "desk/window/deskmenus.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

// Texts of the checked actions in menu order; a correct menu lists exactly the current desk.
QStringList checkedCaptions(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions())
        if (action->isChecked())
            list << action->text();
    return list;
}

struct RenameCase {
    const char *label;
    QString current;     // the desk renamed
    QString defaultDesk; // Editdefaultdesk before
    QString typed;
    QStringList desksAfter; // in table order
    QString message;
    QString currentAfter;
    QString defaultAfter;
    bool windowOpen;
};

class Rename : public DesksFixture, public testing::WithParamInterface<RenameCase> {
protected:
    // Three desks, one with a capital initial, so the case-insensitive name checks have another
    // desk to collide with.
    void SetUp() override
    {
        DesksFixture::SetUp();
        addDesk(QStringLiteral("Alpha"));
        addDesk(QStringLiteral("beta"));
        addDesk(QStringLiteral("gamma"));
        createWindows();
    }
};

TEST_P(Rename, ChecksTheNameAndRenamesTheCurrentDesk)
{
    const RenameCase &c = GetParam();
    showDesk(c.current);
    app->Editdefaultdesk = c.defaultDesk;
    window->Umbenennen1->trigger();
    Formdeskumb &form = windows->formdeskumb();
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.Edit1->text(), c.current);
    EXPECT_FALSE(form.Button1->isEnabled());
    // Setting "x" first makes sure the typed text counts as a change even when it equals the
    // current name, as in "theSameName"; Button1 is expected to stay disabled until the text
    // changes.
    form.Edit1->setText(QStringLiteral("x"));
    form.Edit1->setText(c.typed);
    EXPECT_TRUE(form.Button1->isEnabled());
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(deskNames(), c.desksAfter);
    EXPECT_EQ(window->DBEdit2, c.currentAfter);
    EXPECT_EQ(app->Editdefaultdesk, c.defaultAfter);
    EXPECT_EQ(form.isVisible(), c.windowOpen);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The menus are only checked once the window has closed, that is, after a rename or a refused
    // name.
    if (!c.windowOpen) {
        EXPECT_EQ(checkedCaptions(window->wechseln1), QStringList{c.currentAfter});
        EXPECT_EQ(checkedCaptions(window->PopupMenu3), QStringList{c.currentAfter});
    }
}

const QString kRenamed = QStringLiteral("wurde erfolgreich umbenannt.");
const QString kTaken = QStringLiteral("Ein Desktop mit diesem Namen ist bereits vorhanden.");

// The success message has two blanks after "Desktop". Another desk's name in other case is
// refused, and so is the desk's own name in other case ("BETA"). The exact same name succeeds.
// Empty or blank-only names keep the window open, and blanks around a name are stored as typed.
INSTANTIATE_TEST_SUITE_P(
    Names, Rename,
    testing::Values(
        RenameCase{"notTheDefault", "beta", "Alpha", "delta", {"Alpha", "delta", "gamma"},
                   "Der Desktop  \"delta\" " + kRenamed, "delta", "Alpha", false},
        RenameCase{"theDefaultFollows", "Alpha", "Alpha", "Omega", {"Omega", "beta", "gamma"},
                   "Der Desktop  \"Omega\" " + kRenamed, "Omega", "Omega", false},
        RenameCase{"anotherDeskInOtherCase", "beta", "Alpha", "GAMMA", {"Alpha", "beta", "gamma"}, kTaken,
                   "gamma", "Alpha", false},
        RenameCase{"onlyTheCaseOfItsOwnName", "beta", "Alpha", "BETA", {"Alpha", "beta", "gamma"}, kTaken,
                   "beta", "Alpha", false},
        RenameCase{"theSameName", "beta", "beta", "beta", {"Alpha", "beta", "gamma"},
                   "Der Desktop  \"beta\" " + kRenamed, "beta", "beta", false},
        RenameCase{"empty", "beta", "Alpha", "", {"Alpha", "beta", "gamma"},
                   "Bitte geben Sie einen Namen ein.", "beta", "Alpha", true},
        RenameCase{"blanksOnly", "beta", "Alpha", "  ", {"Alpha", "beta", "gamma"},
                   "Bitte geben Sie einen Namen ein.", "beta", "Alpha", true},
        RenameCase{"blanksAroundStay", "beta", "beta", " delta ", {"Alpha", " delta ", "gamma"},
                   "Der Desktop  \" delta \" " + kRenamed, " delta ", " delta ", false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(Rename, TheNewNameReplacesTheOldInEveryListAndTheDefaultSurvivesARestart)
{
    showDesk(QStringLiteral("Alpha"));
    app->Editdefaultdesk = QStringLiteral("Alpha");
    // Opens the settings window first, so that its default-desk field and desk list are on screen
    // when the rename happens.
    window->Einstellungen2->trigger();
    ASSERT_TRUE(windows->formstart().isVisible());
    EXPECT_EQ(windows->formstart().Edit1->text(), QStringLiteral("Alpha"));
    windows->Desktopumbenennen1Click();
    windows->formdeskumb().Edit1->setText(QStringLiteral("zeta"));
    windows->formdeskumb().Button1Click();
    // The lists are expected in alphabetical order, so the renamed Alpha moves to the end as
    // "zeta".
    EXPECT_EQ(window->ListBox1, (QStringList{"beta", "gamma", "zeta"}));
    const QComboBox *combo = windows->formstart().ComboBox1;
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, (QStringList{"beta", "gamma", "zeta"}));
    EXPECT_EQ(windows->formstart().Edit1->text(), QStringLiteral("zeta")); // the default desk field follows
    // The new default desk is written to tavrindeskdef.DAT at once, which is what lets it survive
    // a restart.
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT"))), QStringLiteral("zeta"));
}

} // namespace
} // namespace tavrin::test
