// The main menu PopupMenu1 and its look, hiding the desk window, the tray icon's reactions, and
// settings files that cannot be written.
#include "deskfixture.h"

#include "common/settings/settingsstream.h"
#include "desk/store/desktable.h"
#include "desk/window/deskwidgets.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

namespace tavrin::test {
namespace {

// Fixture with two desks, "Arbeit" and "online" (the latter with two shown slots). After setup
// "online" is current, as the tray hint test and the written desk file both expect.
class MainMenu : public DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        addDesk(QStringLiteral("Arbeit"));
        addDesk(QStringLiteral("online"), {}, shownSlots(2));
        createWindow();
        // The desk menus are built before the window is shown, so the desk submenu and the
        // current-desk check exist by the time any test opens a menu.
        window->RebuildDeskMenus();
        window->show();
    }
};

// Flattens a menu into one row per action: its object name, then " -" for a separator or the
// quoted caption, then " hidden" and " picture" flags. Submenus follow with one ". " per level, so
// ". Neu2 \"Neu\" picture" is an item one level down with an icon. wechseln1 is not expanded
// because its items are the desk names, so the expected tree does not depend on which desks exist.
QStringList tree(const QMenu *menu, const QString &indent = {})
{
    QStringList rows;
    for (const QAction *item : menu->actions()) {
        QString row = indent + item->objectName();
        if (item->isSeparator())
            row += QStringLiteral(" -");
        else
            row += QStringLiteral(" \"") + item->text() + u'"';
        if (!item->isVisible())
            row += QStringLiteral(" hidden");
        if (!item->icon().isNull())
            row += QStringLiteral(" picture");
        rows << row;
        if (item->menu() && item->objectName() != QStringLiteral("wechseln1"))
            rows << tree(item->menu(), indent + QStringLiteral(". "));
    }
    return rows;
}

TEST_F(MainMenu, HoldsTheWholeTreeInItsOrder)
{
    const QStringList expected{
        "TavrinSoftDesktop101 \"Tavrin Desktop 2.5\" picture",
        "wechseln1 \"Meine Desktops\"",
        "Einstellungen1 \"Desktop\"",
        ". Neu2 \"Neu\" picture",
        ". Umbenennen1 \"Umbenennen\" picture",
        ". Lschen2 \"Löschen\" picture",
        ". Sicherungen1 \"Sicherungen...\"",
        "Neu1 \"Neue Verknüpfung \"",
        ". Verknpfung1 \"mit einer Datei\" picture",
        ". Ordner1 \"mit einem Ordner\" picture",
        "N2 -",
        "WindowsDesktop1 \"Windows Desktop\"",
        "N1 -",
        "AmRasterausrichtenx \"Am Raster ausrichten\" hidden",
        "Einstellungen2 \"Einstellungen\"",
        "N3 -",
        "Tools1 \"Extras\"",
        ". Alarm1 \"Alarm\" picture",
        ". Kalender1 \"Kalender\" picture",
        ". Rechner1 \"Rechner\" picture",
        "Hilfe1 \"Hilfe\"",
        "N4 -",
        "Beenden1 \"Beenden\" picture",
    };
    // A single comparison checks object names, captions, visibility, icons and order together.
    // AmRasterausrichtenx is present but must be hidden.
    EXPECT_EQ(tree(window->PopupMenu1), expected);
    EXPECT_EQ(window->PopupMenu1->objectName(), QStringLiteral("PopupMenu1"));
    EXPECT_EQ(window->PopupMenu1->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(window->PopupMenu1->font().pointSize(), 8);
    // The members are the items of the tree.
    EXPECT_EQ(window->Einstellungen1->menuAction(), window->PopupMenu1->actions().at(2));
    EXPECT_EQ(window->Beenden1, window->PopupMenu1->actions().last());
}

TEST_F(MainMenu, TheSelectedItemIsFramedAndFilledInTheHighlightColour)
{
    // The menu must be popped up so its items are laid out and actionGeometry returns real
    // rectangles. The grab then renders the active item.
    window->PopupMenu1->popup(QPoint(10, 10));
    QAction *item = window->Einstellungen2;
    window->PopupMenu1->setActiveAction(item);
    const QRect geometry = window->PopupMenu1->actionGeometry(item);
    const QImage shot = window->PopupMenu1->grab().toImage();
    const QColor highlight = window->PopupMenu1->palette().color(QPalette::Highlight);
    // Pixels on the active item's left edge and top edge both show the highlight colour, so the
    // item is framed as well as filled. The other item's left edge keeps the Button colour, which
    // proves the highlight is not simply the menu background.
    EXPECT_EQ(shot.pixelColor(geometry.left() + 1, geometry.center().y()), highlight);
    EXPECT_EQ(shot.pixelColor(geometry.center().x(), geometry.top()), highlight);
    QAction *other = window->WindowsDesktop1;
    const QRect otherGeometry = window->PopupMenu1->actionGeometry(other);
    EXPECT_EQ(shot.pixelColor(otherGeometry.left() + 1, otherGeometry.center().y()),
              window->PopupMenu1->palette().color(QPalette::Button));
    window->PopupMenu1->hide();
}

TEST_F(MainMenu, OpensOnARightClickOnTheBackgroundButNotOnACaption)
{
    // Through the window, as the platform delivers it, so that the press becomes a context menu request.
    const QPoint caption = window->Label(1)->geometry().center();
    // The label's centre is a caption, so this right-click must not open the menu. The point (700,
    // 600) is taken to be bare background.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, caption);
    EXPECT_FALSE(window->PopupMenu1->isVisible());
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, QPoint(700, 600));
    EXPECT_TRUE(window->PopupMenu1->isVisible());
    window->PopupMenu1->hide();
}

// One way of hiding the desk window. trayHost is set before act runs, and hidden is the expected
// outcome.
struct HideCase {
    const char *label;
    bool trayHost;
    std::function<void(Formmain &)> act;
    bool hidden;
};

class HideDeskWindow : public MainMenu, public testing::WithParamInterface<HideCase> {};

TEST_P(HideDeskWindow, OnlyWhereTheTrayIconBringsItBack)
{
    const HideCase &c = GetParam();
    window->setTrayHostPresent(c.trayHost);
    QStringList hidden;
    QObject::connect(window.get(), &Formmain::deskWindowHidden, [&] { hidden << QStringLiteral("hidden"); });
    // When the window hides, deskWindowHidden must fire exactly once; otherwise it must not fire.
    // In neither case may the window count as closed.
    c.act(*window);
    EXPECT_EQ(window->isVisible(), !c.hidden);
    EXPECT_EQ(hidden.size(), c.hidden ? 1 : 0);
    EXPECT_FALSE(window->hasClosed());
}

// Both the menu item and a background double click hide the window only when a tray host exists.
// Without one the window stays visible. Each label becomes a test name, so every label must be a
// unique identifier.
INSTANTIATE_TEST_SUITE_P(
    Ways, HideDeskWindow,
    testing::Values(
        HideCase{"menuItem", true, [](Formmain &w) { w.WindowsDesktop1->trigger(); }, true},
        HideCase{"doubleClickOnTheBackground", true,
                 [](Formmain &w) { QTest::mouseDClick(w.Imageback, Qt::LeftButton, {}, QPoint(700, 600)); }, true},
        HideCase{"menuItemWithoutTrayHost", false, [](Formmain &w) { w.WindowsDesktop1->trigger(); }, false},
        HideCase{"doubleClickWithoutTrayHost", false,
                 [](Formmain &w) { QTest::mouseDClick(w.Imageback, Qt::LeftButton, {}, QPoint(700, 600)); }, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(MainMenu, ALeftPressOnTheTrayIconTogglesTheDeskWindow)
{
    // The first left press hides the window. The right press does nothing, so the window stays
    // hidden. The next left press shows it again.
    window->LMDTrayIcon1MouseDown(Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    window->LMDTrayIcon1MouseDown(Qt::RightButton);
    EXPECT_FALSE(window->isVisible());
    window->LMDTrayIcon1MouseDown(Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainMenu, TheTrayHintNamesTheCurrentDesk)
{
    window->showTrayIcon();
    // The hint is rebuilt from the current desk each time the mouse moves over the icon. That is
    // why the move is repeated after switching to "Arbeit".
    window->LMDTrayIcon1MouseMove();
    EXPECT_EQ(window->LMDTrayIcon1->toolTip(), QStringLiteral("Tavrin Desktop: online"));
    showDesk(QStringLiteral("Arbeit"));
    window->LMDTrayIcon1MouseMove();
    EXPECT_EQ(window->LMDTrayIcon1->toolTip(), QStringLiteral("Tavrin Desktop: Arbeit"));
    EXPECT_EQ(window->LMDTrayIcon1->contextMenu(), window->PopupMenu1);
}

// Without a notification area (the offscreen platform has none) the icon stays asked for, so that
// one that appears later shows it; until then the desk window is not hidden, as nothing would
// bring it back.
TEST_F(MainMenu, WithoutANotificationAreaTheIconStaysAskedForAndTheWindowInView)
{
    // Everything below relies on the platform having no notification area. If it had one, the
    // asserts after this would test something else.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    window->show();
    window->showTrayIcon();
    EXPECT_TRUE(window->LMDTrayIcon1->isVisible());
    EXPECT_FALSE(window->trayHostPresent());
    window->WindowsDesktop1->trigger();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainMenu, AmRasterausrichtenAlignsAndStoresTheIcons)
{
    // (111, 99) is off the grid. The item must move the icon and store the new position, so the
    // stored value equals the new place and that place differs from (111, 99).
    window->Image(1)->move(111, 99);
    window->AmRasterausrichtenx->trigger();
    EXPECT_EQ(table().slotIntField(SlotFamily::Left, 1), window->Image(1)->x());
    EXPECT_EQ(table().slotIntField(SlotFamily::Top, 1), window->Image(1)->y());
    EXPECT_NE(window->Image(1)->pos(), QPoint(111, 99));
}

TEST_F(MainMenu, BeendenWritesTheSettingsFilesAndEnds)
{
    bool closed = false;
    QObject::connect(window.get(), &Formmain::closed, [&] { closed = true; });
    window->Beenden1->trigger();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window->hasClosed());
    // Ending writes the current desk "online" and the language "GE" to their two files.
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT"))), QStringLiteral("online"));
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrinlan.dat"))), QStringLiteral("GE"));
}

// A folder where a settings file should be: reported once per cause, not on every desk change,
// and never in a box while the program ends.
TEST_F(MainMenu, ASettingsFileThatCannotBeWrittenIsReportedOnce)
{
    QFile::remove(programFile(QStringLiteral("tavrindeskdef.DAT")));
    // A directory with the file's name makes every write of that file fail. errors is cleared so
    // that only failures after this point are counted.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tavrindeskdef.DAT")));
    errors.clear();
    showDesk(QStringLiteral("Arbeit"));
    showDesk(QStringLiteral("online"));
    // Two desk changes produce a single report, and it names both the file and the cause
    // ("Ordner").
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("tavrindeskdef.DAT")));
    EXPECT_TRUE(errors.first().contains(QStringLiteral("Ordner")));
    // Closing adds no report, and the other settings file is still written despite the failing
    // one.
    window->close();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(window->hasClosed());
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrinlan.dat"))), QStringLiteral("GE"));
}

} // namespace
} // namespace tavrin::test
