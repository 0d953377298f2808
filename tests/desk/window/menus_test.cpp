// The desk menus: the sorted desk list, both menus, switching desks, and the painted items.
#include "deskfixture.h"

#include "common/settings/settingsstream.h"
#include "desk/store/desktable.h"
#include "desk/window/deskmenus.h"
#include "desk/window/deskwidgets.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace tavrin::test {
namespace {

// Captions of every action in menu order, including PopupMenu3's title item.
QStringList captions(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions())
        list << action->text();
    return list;
}

QStringList checkedCaptions(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions())
        if (action->isChecked())
            list << action->text();
    return list;
}

// The desks are added out of order (beta, Alpha, gamma), with Alpha given the colour clNavy.
// "gamma", the last added and the last in sorted order, ends up current.
class DeskMenus : public DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        addDesk(QStringLiteral("beta"), {}, shownSlots(3));
        addDesk(QStringLiteral("Alpha"), {{QStringLiteral("color"), QStringLiteral("clNavy")}},
                shownSlots(3));
        addDesk(QStringLiteral("gamma"), {}, shownSlots(3));
        createWindow();
        window->RebuildDeskMenus();
    }
};

TEST_F(DeskMenus, ListTheDesksSortedWithoutRegardToCaseAndEndOnTheLastDesk)
{
    const QStringList sorted{"Alpha", "beta", "gamma"};
    EXPECT_EQ(window->ListBox1, sorted);
    EXPECT_EQ(captions(window->wechseln1), sorted);
    EXPECT_EQ(captions(window->PopupMenu3), QStringList{"Tavrin Desktop 2.0"} + sorted);
    EXPECT_EQ(window->DBEdit2, QStringLiteral("gamma"));
    EXPECT_EQ(checkedCaptions(window->wechseln1), QStringList{"gamma"});
    EXPECT_EQ(checkedCaptions(window->PopupMenu3), QStringList{"gamma"});

    // Repeating the rebuild must leave the same three captions, not six.
    window->RebuildDeskMenus(); // a rebuild replaces the items, it does not add to them
    EXPECT_EQ(captions(window->wechseln1), sorted);
}

// A standalone application in a temporary folder, with error boxes silenced. Plain code-point
// order would give "Zebra", "apfel", "birnen", "Äpfel". The expected list puts Ä beside a,
// lowercase before uppercase, and Z last.
TEST(DeskNameOrder, FollowsTheLanguageRulesWithoutRegardToCase)
{
    QTemporaryDir dir;
    DeskApplication app(dir.path());
    app.setErrorBox([](const QString &) {});
    app.table().open(app.dataFolder());
    for (const QString &name : {QStringLiteral("birnen"), QStringLiteral("Zebra"), QStringLiteral("Äpfel"),
                                QStringLiteral("apfel")}) {
        app.table().insert();
        app.table().setField(QStringLiteral("desktop"), name);
        app.table().post();
    }
    Formmain window(app);
    window.RebuildDeskMenus();
    EXPECT_EQ(window.ListBox1, (QStringList{"apfel", "Äpfel", "birnen", "Zebra"}));
}

TEST_F(DeskMenus, ChoosingADeskStoresThePositionsSwitchesAndKeepsTheDefaultDeskFile)
{
    // The moved position is shown but not yet stored. The switch itself must store it into gamma's
    // record, which is checked at the end.
    window->Image(1)->move(421, 333); // moved on screen, not yet stored
    window->hide();
    // The lookup succeeds with "ALPHA", so captions are matched without regard to case.
    QAction *alpha = findMenuItemByCaption(window->wechseln1, QStringLiteral("ALPHA"));
    ASSERT_NE(alpha, nullptr);
    alpha->trigger();

    EXPECT_EQ(window->DBEdit2, QStringLiteral("Alpha"));
    EXPECT_EQ(window->DBText1->text(), QStringLiteral("Alpha"));
    // clNavy is shown as RGB (0, 0, 128). The hidden window is shown again after the switch.
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(checkedCaptions(window->wechseln1), QStringList{"Alpha"});
    EXPECT_EQ(checkedCaptions(window->PopupMenu3), QStringList{"Alpha"});
    // Switching desks leaves the default desk file holding "online".
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT"))), QStringLiteral("online"));
    ASSERT_TRUE(table().locate(QStringLiteral("gamma")));
    EXPECT_EQ(table().slotIntField(SlotFamily::Left, 1), 421);
    EXPECT_EQ(table().slotIntField(SlotFamily::Top, 1), 333);
}

TEST_F(DeskMenus, AStaleItemMovesNothingButStillSetsTheFlags)
{
    ASSERT_TRUE(table().locate(QStringLiteral("beta")));
    // Once "beta" is deleted, its menu item is stale. Triggering it keeps "gamma" current but
    // still moves the check marks to "beta".
    table().deleteRecord();
    showDesk(QStringLiteral("gamma"));
    findMenuItemByCaption(window->PopupMenu3, QStringLiteral("beta"))->trigger();
    EXPECT_EQ(window->DBEdit2, QStringLiteral("gamma"));
    EXPECT_EQ(checkedCaptions(window->wechseln1), QStringList{"beta"});
    EXPECT_EQ(checkedCaptions(window->PopupMenu3), QStringList{"beta"});
}

TEST_F(DeskMenus, AnErrorWhileStoringThePositionsEndsTheSwitch)
{
    // Another program removes the current desk: its positions cannot be stored.
    DeskTable other;
    other.open(app->dataFolder());
    ASSERT_TRUE(other.locate(QStringLiteral("gamma")));
    other.deleteRecord();
    other.close();

    window->hide();
    // Positions are stored before the switch. That store fails here, so exactly one error is
    // reported, "gamma" stays current, the window stays hidden, and the checks are unchanged.
    findMenuItemByCaption(window->wechseln1, QStringLiteral("Alpha"))->trigger();
    EXPECT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window->DBEdit2, QStringLiteral("gamma"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(checkedCaptions(window->PopupMenu3), QStringList{"gamma"});
}

TEST_F(DeskMenus, BeforeTheDeskNameMenuOpensTheCurrentDeskIsChecked)
{
    findMenuItemByCaption(window->PopupMenu3, QStringLiteral("beta"))->setChecked(true);
    // Opening resets the checks to the current desk, which undoes the stray check set on "beta".
    window->PopupMenu3Popup();
    EXPECT_EQ(checkedCaptions(window->PopupMenu3), QStringList{"gamma"});
}

// The colour at the left end of an item, away from its caption.
QColor itemBackground(QMenu *menu, QAction *action)
{
    // Two pixels in from the left, the sample avoids both the caption text and the item's edge.
    const QRect item = menu->actionGeometry(action);
    return menu->grab().toImage().pixelColor(item.left() + 2, item.center().y());
}

TEST_F(DeskMenus, TheCurrentDeskIsYellowAndTheTitleGreenAlsoWhenSelected)
{
    QMenu *menu = window->wechseln1;
    menu->popup(QPoint(0, 0));
    QAction *gamma = findMenuItemByCaption(menu, QStringLiteral("gamma"));
    QAction *beta = findMenuItemByCaption(menu, QStringLiteral("beta"));
    // The current desk stays yellow even while it is active. Any other item turns to the highlight
    // colour when active.
    EXPECT_EQ(itemBackground(menu, gamma), QColor(Qt::yellow));
    EXPECT_EQ(itemBackground(menu, beta), menu->palette().color(QPalette::Window));
    menu->setActiveAction(gamma);
    EXPECT_EQ(itemBackground(menu, gamma), QColor(Qt::yellow));
    menu->setActiveAction(beta);
    EXPECT_EQ(itemBackground(menu, beta), menu->palette().color(QPalette::Highlight));
    menu->hide();

    QMenu *names = window->PopupMenu3;
    names->popup(QPoint(0, 0));
    QAction *title = names->actions().first();
    // The title item is green, RGB (0, 128, 0), whether or not it is active.
    EXPECT_EQ(itemBackground(names, title), QColor(0, 128, 0));
    names->setActiveAction(title);
    EXPECT_EQ(itemBackground(names, title), QColor(0, 128, 0));
    names->hide();
}

TEST_F(DeskMenus, TheTitleItemOpensTheAboutWindow)
{
    QString shown;
    // trigger blocks while the modal window runs its own event loop. This zero timer fires inside
    // that loop, records the window's name and closes it, so trigger can return.
    QTimer::singleShot(0, [&] {
        if (QWidget *about = QApplication::activeModalWidget()) {
            shown = about->objectName();
            about->close();
        }
    });
    window->PopupMenu3->actions().first()->trigger();
    EXPECT_EQ(shown, QStringLiteral("SplashForm"));
}

} // namespace
} // namespace tavrin::test
