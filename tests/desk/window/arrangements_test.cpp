// The desk over other arrangements of monitors than two side by side: three in a row (one of them
// left of the primary), two stacked (the other above the primary, wider and shifted left), and
// two of different scale factors. The test runs once on each arrangement (the offscreen
// platform's screen configuration, see CMakeLists.txt); one table holds what each arrangement
// must show: the window over all monitors, each stored position shown where it lies on a monitor
// and moved onto one where it does not, and a real drag across the boundary onto the other monitor
// and back, stored in the primary's pixels (negative left of or above the primary).
#include "deskfixture.h"

#include "desk/layout/shortcutplacement.h"
#include "desk/store/desktable.h"
#include "desk/window/deskwidgets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <vector>

namespace tavrin::test {
namespace {

struct StoredAt {
    int slot;
    QPoint stored;
};

struct Arrangement {
    QStringList screens; // the screens' names, the primary first (the offscreen platform makes
                         // the first by name the primary)
    QString scaled;      // a screen of device pixel ratio 2, or empty
    QRect window;        // the desk window's geometry in the virtual desktop
    std::vector<StoredAt> onMonitors;  // shown where they are stored (on the grid, which a drop
                                       // aligns every shortcut to)
    std::vector<StoredAt> offMonitors;  // in a hole or beyond every monitor: shown on one
    QPoint dropAt;       // where a drag of slot 1 puts the icon's top-left (desk coordinates)
    QPoint dropStored;   // the snapped place stored for it
};

// Slot 1 always starts at 100,88 on the primary; a drag back to 590,470 there snaps to the
// primary's own grid at 580,488 in every arrangement.
const std::vector<Arrangement> &arrangements()
{
    static const std::vector<Arrangement> table{
        // Three in a row: West (1024 x 768) left of the primary, East (1280 x 1024) right of it.
        {{QStringLiteral("Centre"), QStringLiteral("West"), QStringLiteral("East")},
         {},
         QRect(-1024, 0, 3584, 1024),
         {{2, QPoint(-940, 168)}, {3, QPoint(2340, 488)}},
         {{4, QPoint(-500, 900)}, {5, QPoint(3000, 88)}}, // below West; beyond East
         QPoint(-610, 250),
         QPoint(-620, 248)},
        // Two stacked: Upper (1600 x 900) above the primary, reaching 160 further left.
        {{QStringLiteral("Lower"), QStringLiteral("Upper")},
         {},
         QRect(-160, -900, 1600, 1924),
         {{2, QPoint(-60, -712)}, {3, QPoint(1300, -152)}},
         {{4, QPoint(1340, 500)}, {5, QPoint(100, -1000)}}, // right of the primary, below Upper; above Upper
         QPoint(505, -395),
         QPoint(500, -392)},
        // Different scale factors: Fine (1280 x 720 at device pixel ratio 2) right of the primary.
        {{QStringLiteral("Coarse"), QStringLiteral("Fine")},
         QStringLiteral("Fine"),
         QRect(0, 0, 2560, 1024),
         {{2, QPoint(1700, 328)}},
         {{4, QPoint(1700, 900)}, {5, QPoint(2600, 88)}}, // below Fine; beyond it
         QPoint(2190, 570),
         QPoint(2180, 568)},
    };
    return table;
}

// The arrangement whose screens this run has, or null.
const Arrangement *currentArrangement()
{
    QStringList names;
    for (const QScreen *screen : QGuiApplication::screens())
        names << screen->name();
    names.sort();
    for (const Arrangement &arrangement : arrangements()) {
        QStringList expected = arrangement.screens;
        expected.sort();
        if (expected == names && QGuiApplication::primaryScreen()->name() == arrangement.screens.front())
            return &arrangement;
    }
    return nullptr;
}

SlotSeed seedAt(int slot, QPoint at)
{
    SlotSeed seed;
    seed.slot = slot;
    seed.path = QStringLiteral("/opt/target%1").arg(slot);
    seed.left = QString::number(at.x());
    seed.top = QString::number(at.y());
    seed.caption = QStringLiteral("Verknüpfung %1").arg(slot);
    return seed;
}

class Arrangements : public DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        arrangement = currentArrangement();
        ASSERT_NE(arrangement, nullptr) << "no arrangement of the table has this run's screens";
        std::vector<SlotSeed> seeds{seedAt(1, QPoint(100, 88))};
        for (const StoredAt &at : arrangement->onMonitors)
            seeds.push_back(seedAt(at.slot, at.stored));
        for (const StoredAt &at : arrangement->offMonitors)
            seeds.push_back(seedAt(at.slot, at.stored));
        addDesk(QStringLiteral("online"), {}, seeds);
        app->table().close();
        window = std::make_unique<Formmain>(*app);
        app->table().open(app->dataFolder());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QPoint stored(int slot)
    {
        return {table().slotIntField(SlotFamily::Left, slot), table().slotIntField(SlotFamily::Top, slot)};
    }
    // Where a slot's icon is shown, in desk coordinates (the primary's top-left is 0,0).
    QPoint shownAt(int slot) { return window->Image(slot)->pos() - window->deskOrigin(); }
    // The icon and the first line of its caption (what must be on a monitor) in the virtual desktop.
    QRect shownExtent(int slot)
    {
        return shortcutExtent(window->fontMetrics().height())
            .translated(window->Image(slot)->pos() + window->geometry().topLeft());
    }
    bool onOneScreen(const QRect &extent)
    {
        for (const QScreen *screen : QGuiApplication::screens())
            if (screen->geometry().contains(extent))
                return true;
        return false;
    }
    void mouse(int slot, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        DeskIcon *icon = window->Image(slot);
        QMouseEvent event(type, QPointF(at), QPointF(icon->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(icon, &event);
    }
    // A drag by the grab point that puts the icon's top-left at `to` (desk coordinates).
    void dragTo(int slot, QPoint to)
    {
        const QPoint grab(15, 12);
        const QPoint by = to - shownAt(slot);
        mouse(slot, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        mouse(slot, QEvent::MouseMove, grab + by, Qt::NoButton, Qt::LeftButton);
        mouse(slot, QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
    }

    const Arrangement *arrangement = nullptr;
};

TEST_F(Arrangements, ShowsStoredPlacesAndStoresADragAcrossTheBoundary)
{
    const QString name = arrangement->screens.join(QLatin1Char('+'));
    SCOPED_TRACE(name.toStdString());
    if (!arrangement->scaled.isEmpty()) {
        // The configuration took: the other monitor draws at twice the primary's pixels.
        for (const QScreen *screen : QGuiApplication::screens())
            EXPECT_EQ(screen->devicePixelRatio(), screen->name() == arrangement->scaled ? 2.0 : 1.0)
                << screen->name().toStdString();
    }
    EXPECT_EQ(window->geometry(), arrangement->window);
    EXPECT_EQ(window->screen(), QGuiApplication::primaryScreen());

    EXPECT_EQ(shownAt(1), QPoint(100, 88));
    for (const StoredAt &at : arrangement->onMonitors) {
        EXPECT_EQ(shownAt(at.slot), at.stored) << "slot " << at.slot << " shown where it is stored";
        EXPECT_TRUE(onOneScreen(shownExtent(at.slot))) << "slot " << at.slot;
    }
    for (const StoredAt &at : arrangement->offMonitors) {
        EXPECT_NE(shownAt(at.slot), at.stored) << "slot " << at.slot;
        EXPECT_TRUE(onOneScreen(shownExtent(at.slot))) << "slot " << at.slot << " brought onto a monitor, shown at "
                                                       << shownAt(at.slot).x() << "," << shownAt(at.slot).y();
        EXPECT_EQ(stored(at.slot), at.stored) << "slot " << at.slot << " stored as made";
    }

    // Across the boundary onto the other monitor: the extended grid there, stored in the
    // primary's pixels; the caption goes with the icon.
    dragTo(1, arrangement->dropAt);
    EXPECT_EQ(shownAt(1), arrangement->dropStored);
    EXPECT_EQ(window->Label(1)->pos(), window->Image(1)->pos() + kCaptionOffset);
    EXPECT_EQ(stored(1), arrangement->dropStored);
    EXPECT_TRUE(onOneScreen(shownExtent(1)));
    // A drop stores the whole desk: the others keep their stored places.
    for (const StoredAt &at : arrangement->onMonitors)
        EXPECT_EQ(stored(at.slot), at.stored) << "slot " << at.slot;
    for (const StoredAt &at : arrangement->offMonitors)
        EXPECT_EQ(stored(at.slot), at.stored) << "slot " << at.slot;

    // And back onto the primary: its own grid.
    dragTo(1, QPoint(590, 470));
    EXPECT_EQ(stored(1), QPoint(580, 488));
    EXPECT_EQ(shownAt(1), QPoint(580, 488));
}

} // namespace
} // namespace tavrin::test
