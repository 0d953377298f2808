// Two screens side by side, "Left" (primary, 1280 x 1024) and "Right" (1024 x 768 to its right):
// the desk window covers the primary screen and moves to a new primary screen, showing its
// shortcuts inside without changing what is stored; a dialog it owns centres on its screen.
#include "deskfixture.h"

#include "common/ui/borderlessdialog.h"
#include "desk/store/desktable.h"
#include "desk/window/deskwidgets.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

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
    void SetUp() override
    {
        DeskFixture::SetUp();
        ASSERT_NE(screenNamed(QStringLiteral("Right")), nullptr) << "the test runs on two screens";
        // Made on the larger screen: the shortcut in its lower right corner lies outside the smaller one.
        SlotSeed seed;
        seed.slot = 1;
        seed.path = QStringLiteral("/opt/target");
        seed.left = QStringLiteral("1200");
        seed.top = QStringLiteral("968");
        seed.caption = QStringLiteral("Ecke");
        addDesk(QStringLiteral("online"), {}, {seed});
        // The window as the program makes it: its place and size are its screen's.
        app->table().close();
        window = std::make_unique<Formmain>(*app);
        app->table().open(app->dataFolder());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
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

} // namespace
} // namespace tavrin::test
