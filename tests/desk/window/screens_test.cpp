// A desk made on a larger screen shown in a smaller window: every shortcut is shown inside, the
// stored positions stay as made until the user drags a shortcut.
#include "deskfixture.h"

#include "desk/store/desktable.h"
#include "desk/window/deskwidgets.h"

#include <QApplication>
#include <QMouseEvent>

namespace tavrin::test {
namespace {

// Made on a 1280 x 1024 screen: a shortcut in each corner and in the middle of each edge.
const std::vector<QPoint> kMade{{25, 8},     {580, 8},   {1200, 8}, {1200, 488},
                                {1200, 968}, {580, 968}, {25, 968}, {25, 488}};

class SmallerScreen : public DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        std::vector<SlotSeed> slots;
        for (std::size_t i = 0; i < kMade.size(); ++i) {
            SlotSeed seed;
            seed.slot = int(i) + 1;
            seed.path = QStringLiteral("/opt/target%1").arg(i + 1);
            seed.left = QString::number(kMade[i].x());
            seed.top = QString::number(kMade[i].y());
            seed.caption = QStringLiteral("Symbol %1").arg(i + 1);
            slots.push_back(seed);
        }
        addDesk(QStringLiteral("online"), {}, slots);
        addDesk(QStringLiteral("other"), {}, shownSlots(2));
        createWindow();
        showDesk(QStringLiteral("online"));
    }

    QPoint stored(int slot)
    {
        return {table().slotIntField(SlotFamily::Left, slot), table().slotIntField(SlotFamily::Top, slot)};
    }
    // The icon and the first line of the caption lie in the window.
    bool reachable(int slot) const
    {
        const QRect inside = window->rect();
        const QRect caption = window->Label(slot)->geometry();
        return inside.contains(window->Image(slot)->geometry()) &&
               inside.contains(
                   QRect(caption.topLeft(), QSize(caption.width(), window->fontMetrics().height())));
    }
    void expectAllReachableAndApart()
    {
        for (int slot = 1; slot <= int(kMade.size()); ++slot) {
            EXPECT_TRUE(reachable(slot))
                << "slot " << slot << " at " << window->Image(slot)->x() << "," << window->Image(slot)->y();
            EXPECT_EQ(window->Label(slot)->pos(), window->Image(slot)->pos() + QPoint(-20, 33));
            for (int other = 1; other < slot; ++other)
                EXPECT_FALSE(window->Image(slot)->geometry().intersects(window->Image(other)->geometry()))
                    << slot << " on " << other;
        }
    }
    void expectStoredAsMade()
    {
        for (int slot = 1; slot <= int(kMade.size()); ++slot)
            EXPECT_EQ(stored(slot), kMade[std::size_t(slot) - 1]) << "slot " << slot;
    }
};

TEST_F(SmallerScreen, OnItsOwnScreenTheDeskIsShownAsMade)
{
    for (int slot = 1; slot <= int(kMade.size()); ++slot)
        EXPECT_EQ(window->Image(slot)->pos(), kMade[std::size_t(slot) - 1]);
}

struct ScreenCase {
    const char *name;
    QSize screen;
};

class DisplayChanges : public SmallerScreen, public testing::WithParamInterface<ScreenCase> {};

// A display change while the program runs re-places the shortcuts; storing the positions (as every
// command that changes the desk does first) writes the stored ones; the larger screen again shows
// the desk as made.
TEST_P(DisplayChanges, ShortcutsOutsideAreShownInsideAndStayStoredAsMade)
{
    window->DisplayChange(GetParam().screen);
    ASSERT_EQ(window->height(), GetParam().screen.height() - 36);
    expectAllReachableAndApart();
    EXPECT_EQ(window->Image(1)->pos(), kMade[0]) << "a shortcut inside stays";

    ASSERT_TRUE(window->StoreIconPositions());
    window->AlignIconsToGrid();
    expectStoredAsMade();

    showDesk(QStringLiteral("other"));
    showDesk(QStringLiteral("online")); // drawn again in the small window
    expectAllReachableAndApart();
    ASSERT_TRUE(window->StoreIconPositions());
    expectStoredAsMade();

    window->DisplayChange(QSize(1280, 1060));
    for (int slot = 1; slot <= int(kMade.size()); ++slot)
        EXPECT_EQ(window->Image(slot)->pos(), kMade[std::size_t(slot) - 1]) << "slot " << slot;
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayChanges,
                         testing::Values(ScreenCase{"At1024x768", {1024, 768}},
                                         ScreenCase{"At800x600", {800, 600}},
                                         ScreenCase{"At640x512", {640, 512}}),
                         [](const testing::TestParamInfo<ScreenCase> &info) {
                             return std::string(info.param.name);
                         });

// A desk drawn in a window that is already small is placed inside the same way.
TEST_F(SmallerScreen, ADeskDrawnInASmallWindowIsShownInside)
{
    showDesk(QStringLiteral("other"));
    window->resize(800, 600);
    showDesk(QStringLiteral("online"));
    expectAllReachableAndApart();
    ASSERT_TRUE(window->StoreIconPositions());
    expectStoredAsMade();
}

// In a window too small for any place of the grid the shortcuts are shown as far in as it allows;
// aligning them to the grid leaves them there and stores them as made.
TEST_F(SmallerScreen, AWindowTooSmallForTheGridKeepsTheStoredPositions)
{
    window->DisplayChange(QSize(60, 76));
    ASSERT_EQ(window->size(), QSize(60, 40));
    EXPECT_EQ(window->Image(5)->pos(), QPoint(20, 0));
    window->AlignIconsToGrid();
    EXPECT_EQ(window->Image(5)->pos(), QPoint(20, 0));
    expectStoredAsMade();
}

// Only a drag gives a shortcut shown inside a new stored position; the others keep theirs.
TEST_F(SmallerScreen, ADraggedShortcutIsStoredWhereItWasDropped)
{
    window->DisplayChange(QSize(800, 600));
    DeskIcon *icon = window->Image(5); // stored at the bottom-right corner, shown inside
    ASSERT_NE(icon->pos(), kMade[4]);
    const auto send = [icon](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(icon->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(icon, &event);
    };
    const QPoint target(340, 248); // a free grid place
    send(QEvent::MouseButtonPress, {15, 12}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, target - icon->pos() + QPoint(15, 12), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {15, 12}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(icon->pos(), target);
    EXPECT_EQ(stored(5), target);
    for (int slot : {3, 4, 6, 7})
        EXPECT_EQ(stored(slot), kMade[std::size_t(slot) - 1]) << "slot " << slot;
}

} // namespace
} // namespace tavrin::test
