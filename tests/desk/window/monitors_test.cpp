// Two screens side by side, "Left" (primary, 1280 x 1024) and "Right" (1024 x 768 to its right).
// With "Auf allen Bildschirmen" off the desk window covers the primary screen and moves to a new
// primary screen, showing its shortcuts inside without changing what is stored; a dialog it owns
// centres on its screen. With it on (the default) the desk spans both: shortcuts stored beyond the
// primary's width are shown on the right monitor, dragged across and stored there, and kept when
// the monitor goes and comes back.
#include "deskfixture.h"

#include "common/ui/borderlessdialog.h"
#include "desk/store/desktable.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/screenssetting.h"

#include <QGuiApplication>
#include <QScreen>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <optional>
#include <vector>

namespace tavrin::test {
namespace {

// After a change of display the desk window leaves the height of a task bar free at the bottom.
constexpr int kTaskbarHeight = 36;

QRect afterDisplayChange(const QScreen *screen)
{
    return screen->geometry().adjusted(0, 0, 0, -kTaskbarHeight);
}

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

class Monitors : public DeskFixture {
protected:
    // The setting as the user left it; unset: no file, the default.
    virtual std::optional<bool> allScreensSetting() const { return false; }

    void SetUp() override
    {
        DeskFixture::SetUp();
        if (const std::optional<bool> setting = allScreensSetting())
            ASSERT_TRUE(writeAllScreensSetting(dir.path(), *setting));
        ASSERT_NE(screenNamed(QStringLiteral("Right")), nullptr) << "the test runs on two screens";
        // Made on the larger screen: the shortcut in its lower right corner lies outside the smaller one.
        SlotSeed seed;
        seed.slot = 1;
        seed.path = QStringLiteral("/opt/target");
        seed.left = QStringLiteral("1200");
        seed.top = QStringLiteral("968");
        seed.caption = QStringLiteral("Ecke");
        std::vector<SlotSeed> seeds{seed};
        for (const SlotSeed &more : moreSlots())
            seeds.push_back(more);
        addDesk(QStringLiteral("online"), {}, seeds);
        // The window as the program makes it: its place and size are its screen's.
        app->table().close();
        window = std::make_unique<Formmain>(*app);
        app->table().open(app->dataFolder());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    virtual std::vector<SlotSeed> moreSlots() const { return {}; }
};

TEST_F(Monitors, TheDeskCoversThePrimaryScreenAndFollowsANewOne)
{
    QScreen *left = QGuiApplication::primaryScreen();
    QScreen *right = screenNamed(QStringLiteral("Right"));
    ASSERT_EQ(left->name(), QStringLiteral("Left"));
    EXPECT_EQ(window->geometry(), left->geometry());
    EXPECT_EQ(window->Image(1)->pos(), QPoint(1200, 968));

    // The primary screen changes (the laptop's own screen after the large one went).
    Q_EMIT qApp->primaryScreenChanged(right);
    EXPECT_EQ(window->geometry(), afterDisplayChange(right));
    EXPECT_EQ(window->screen(), right);
    EXPECT_TRUE(window->rect().contains(window->Image(1)->geometry()))
        << window->Image(1)->x() << "," << window->Image(1)->y();
    EXPECT_EQ(table().slotIntField(SlotFamily::Left, 1), 1200);
    EXPECT_EQ(table().slotIntField(SlotFamily::Top, 1), 968);

    // A dialog of the desk centres on the desk's screen, not on the other one.
    BorderlessDialog dialog(window.get(), QSize(300, 200), 2, QString());
    const QPoint centre = dialog.geometry().center();
    EXPECT_TRUE(right->geometry().contains(centre)) << centre.x() << "," << centre.y();
    EXPECT_LE((centre - right->availableGeometry().center()).manhattanLength(), 2);

    // Back on the first screen the desk covers it again, the shortcut still inside and stored as made.
    Q_EMIT qApp->primaryScreenChanged(left);
    EXPECT_EQ(window->geometry(), afterDisplayChange(left));
    EXPECT_TRUE(window->rect().contains(window->Image(1)->geometry()));
    EXPECT_EQ(table().slotIntField(SlotFamily::Top, 1), 968);
}

SlotSeed seedAt(int slot, int left, int top)
{
    SlotSeed seed;
    seed.slot = slot;
    seed.path = QStringLiteral("/opt/target%1").arg(slot);
    seed.left = QString::number(left);
    seed.top = QString::number(top);
    seed.caption = QStringLiteral("Verknüpfung %1").arg(slot);
    return seed;
}

// The same two screens with the desk on both (no settings file: the default).
class AllMonitors : public Monitors {
protected:
    std::optional<bool> allScreensSetting() const override { return std::nullopt; }
    // Slot 2 on the right monitor, slot 3 beyond every monitor, slot 4 in the hole below the
    // right monitor (which is 768 high beside the primary's 1024).
    std::vector<SlotSeed> moreSlots() const override
    {
        return {seedAt(2, 1700, 328), seedAt(3, 3000, 88), seedAt(4, 1700, 900)};
    }
    QPoint stored(int slot) { return {table().slotIntField(SlotFamily::Left, slot), table().slotIntField(SlotFamily::Top, slot)}; }
    // Sends a mouse event to an icon at a point in the icon's own coordinates.
    void mouse(int slot, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        DeskIcon *icon = window->Image(slot);
        QMouseEvent event(type, QPointF(at), QPointF(icon->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(icon, &event);
    }
    // A drag by the grab point that moves the icon's top-left by `by` (window coordinates).
    void drag(int slot, QPoint by)
    {
        const QPoint grab(15, 12);
        mouse(slot, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        mouse(slot, QEvent::MouseMove, grab + by, Qt::NoButton, Qt::LeftButton);
        mouse(slot, QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
    }
};

TEST_F(AllMonitors, TheDeskSpansBothMonitorsWithTheLabelOnThePrimary)
{
    QScreen *left = QGuiApplication::primaryScreen();
    QScreen *right = screenNamed(QStringLiteral("Right"));
    EXPECT_TRUE(window->coversAllScreens());
    EXPECT_EQ(window->geometry(), left->geometry().united(right->geometry()));
    EXPECT_EQ(window->deskOrigin(), QPoint(0, 0));
    // The picture is drawn into each monitor's rectangle.
    EXPECT_EQ(window->Imageback->areas(), (QList<QRect>{left->geometry(), right->geometry()}));
    // The desk-name label stays at the primary's lower right.
    EXPECT_LT(window->DBText1->geometry().right(), left->geometry().right());
    // Dialogs centre on the primary, the desk window's own screen.
    EXPECT_EQ(window->screen(), left);
}

TEST_F(AllMonitors, ShowsEachStoredPositionOnItsMonitorOrInsideThem)
{
    const QRect rightScreen = screenNamed(QStringLiteral("Right"))->geometry();
    EXPECT_EQ(window->Image(1)->pos(), QPoint(1200, 968)) << "on the primary as stored";
    EXPECT_EQ(window->Image(2)->pos(), QPoint(1700, 328)) << "on the right monitor as stored";
    EXPECT_TRUE(rightScreen.contains(window->Image(3)->geometry())) << "beyond all monitors: brought onto the right one";
    const QRect hole(1280, 768, 1024, 256);
    EXPECT_FALSE(hole.intersects(window->Image(4)->geometry())) << "never in the hole below the smaller monitor";
    for (int slot : {3, 4})
        EXPECT_TRUE(window->rect().contains(window->Image(slot)->geometry())) << slot;
    // Nothing of that is stored.
    EXPECT_EQ(stored(3), QPoint(3000, 88));
    EXPECT_EQ(stored(4), QPoint(1700, 900));
}

TEST_F(AllMonitors, ADragAcrossTheEdgeIsStoredBeyondThePrimaryWidth)
{
    // From the primary's right column onto the right monitor: the extended grid there.
    drag(1, QPoint(1500, 200) - QPoint(1200, 968));
    EXPECT_EQ(window->Image(1)->pos(), QPoint(1540, 168));
    EXPECT_EQ(window->Label(1)->pos(), QPoint(1540, 168) + kCaptionOffset);
    EXPECT_EQ(stored(1), QPoint(1540, 168));
    // And back onto the primary: its own grid.
    drag(1, QPoint(590, 470) - QPoint(1540, 168));
    EXPECT_EQ(stored(1), QPoint(580, 488));
}

TEST_F(AllMonitors, AMonitorThatGoesAndComesBackKeepsItsShortcutsInTheTable)
{
    const QRect rightScreen = screenNamed(QStringLiteral("Right"))->geometry();
    window->setOtherScreensForTest(std::vector<QRect>{});
    EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(window->rect().contains(window->Image(2)->geometry())) << "shown on the primary";
    EXPECT_EQ(stored(2), QPoint(1700, 328));
    // A drag of another shortcut stores the whole desk: the absent monitor's shortcut keeps its place.
    drag(1, QPoint(-100, -100));
    EXPECT_EQ(stored(2), QPoint(1700, 328));

    window->setOtherScreensForTest(std::vector<QRect>{rightScreen});
    EXPECT_EQ(window->Image(2)->pos(), QPoint(1700, 328)) << "back in its place";

    // A monitor left of the primary instead: the window reaches left, the primary's shortcuts
    // keep their places on it.
    const QPoint before = window->Image(2)->pos();
    window->setOtherScreensForTest(std::vector<QRect>{QRect(-1024, 0, 1024, 768)});
    EXPECT_EQ(window->deskOrigin(), QPoint(1024, 0));
    EXPECT_EQ(window->geometry(), QRect(-1024, 0, 2304, 1024));
    EXPECT_EQ(window->Image(1)->pos() - window->deskOrigin(), stored(1));
    EXPECT_NE(window->Image(2)->pos(), before);
    EXPECT_EQ(stored(2), QPoint(1700, 328));
}

TEST_F(AllMonitors, TheWindowOverSeveralMonitorsIsNotMaximisedOverOneItIs)
{
    // A window manager maximises a window to one monitor: the window over both is a plain one.
    const QRect both = QGuiApplication::primaryScreen()->geometry().united(screenNamed(QStringLiteral("Right"))->geometry());
    window->hide();
    window->showOnMonitors();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->geometry(), both);
    window->setCoversAllScreens(false);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    window->setCoversAllScreens(true);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->geometry(), both);
}

TEST_F(AllMonitors, UncheckedTheDeskCoversThePrimaryAlone)
{
    window->setCoversAllScreens(false);
    EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(window->Imageback->areas().isEmpty());
    EXPECT_TRUE(window->rect().contains(window->Image(2)->geometry()));
    EXPECT_EQ(stored(2), QPoint(1700, 328));
    window->setCoversAllScreens(true);
    EXPECT_EQ(window->Image(2)->pos(), QPoint(1700, 328));
}

// The background picture drawn into two areas of different sizes: stretched to each (the second
// from a copy made at its size), and made anew when the picture, the areas or the mode change.
QImage halves(const QColor &left, const QColor &right)
{
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(left);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x)
            picture.setPixelColor(x, y, right);
    return picture;
}

TEST(BackgroundPictureAreas, EachAreaShowsThePictureStretchedToItAfterEveryChange)
{
    BackgroundPicture picture;
    picture.resize(300, 100);
    picture.setAreas({QRect(0, 0, 100, 100), QRect(100, 0, 200, 100)});
    picture.setPicture(halves(Qt::red, Qt::blue));
    const auto at = [&picture](int x, int y) { return picture.grab().toImage().pixelColor(x, y); };
    EXPECT_EQ(at(10, 50), QColor(Qt::red));
    EXPECT_EQ(at(90, 50), QColor(Qt::blue));
    EXPECT_EQ(at(110, 50), QColor(Qt::red)) << "the second area's left half";
    EXPECT_EQ(at(290, 50), QColor(Qt::blue)) << "the second area's right half";
    EXPECT_EQ(at(180, 50), QColor(Qt::red)) << "stretched to 200: the left half reaches to 199";

    // Another picture: both areas show it, not a copy of the one before.
    picture.setPicture(halves(Qt::green, Qt::yellow));
    EXPECT_EQ(at(110, 50), QColor(Qt::green));
    EXPECT_EQ(at(290, 50), QColor(Qt::yellow));

    // Other areas: the second is 100 wide now, so the right half starts at its middle.
    picture.setAreas({QRect(0, 0, 100, 100), QRect(100, 0, 100, 100)});
    EXPECT_EQ(at(180, 50), QColor(Qt::yellow));
    EXPECT_EQ(at(250, 50).alpha(), 0) << "nothing drawn beyond the areas";

    // Centred at its own size: no stretched copy is shown.
    picture.setStretch(false);
    EXPECT_EQ(at(110, 50).alpha(), 0);
    EXPECT_EQ(at(147, 50), QColor(Qt::green));
    EXPECT_EQ(at(152, 50), QColor(Qt::yellow));
    picture.setStretch(true);
    EXPECT_EQ(at(110, 50), QColor(Qt::green));
}

} // namespace
} // namespace tavrin::test
