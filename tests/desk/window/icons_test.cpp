// Icon interaction: hovered slot and hint, clicks that leave the icon alone, dragging by the grab
// point, grid snap on the drop and storing the positions.
#include "deskfixture.h"

#include "common/ui/formmessage.h"
#include "desk/layout/designlayout.h"
#include "desk/store/desktable.h"
#include "desk/window/deskwidgets.h"

#include <QApplication>
#include <QMouseEvent>

#include <ostream>

#include <sqlite3.h>

namespace tavrin::test {
namespace {

class IconInteraction : public DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        std::vector<SlotSeed> slots = shownSlots(12);
        slots[11].visible = QStringLiteral("false"); // slot 12: free, with a stored position
        slots[2].path = QStringLiteral("/opt/editor/edit");
        addDesk(QStringLiteral("online"), {}, slots);
        addDesk(QStringLiteral("other"), {}, shownSlots(2));
        createWindow();
        showDesk(QStringLiteral("online"));
    }

public:
    // Sends a mouse event to an icon at a point in the icon's own coordinates.
    void mouse(int slot, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        DeskIcon *icon = window->Image(slot);
        QMouseEvent event(type, QPointF(at), QPointF(icon->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(icon, &event);
    }
    void moveOver(int slot, Qt::MouseButtons held = Qt::NoButton)
    {
        mouse(slot, QEvent::MouseMove, {5, 5}, Qt::NoButton, held);
    }
    void press(int slot, Qt::MouseButton button = Qt::LeftButton, QPoint at = {15, 12})
    {
        mouse(slot, QEvent::MouseButtonPress, at, button, button);
    }
    void release(int slot, Qt::MouseButton button = Qt::LeftButton, QPoint at = {15, 12})
    {
        mouse(slot, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    // A press on the grab point and a move far beyond the drag distance: the icon follows.
    void startDrag(int slot)
    {
        press(slot);
        mouse(slot, QEvent::MouseMove, {115, 112}, Qt::NoButton, Qt::LeftButton);
    }
protected:
    QPoint stored(int slot)
    {
        return {table().slotIntField(SlotFamily::Left, slot), table().slotIntField(SlotFamily::Top, slot)};
    }
};

TEST_F(IconInteraction, MovingOverAnIconWithoutTheLeftButtonMakesItTheHoveredSlot)
{
    EXPECT_EQ(window->Editverk, QStringLiteral("Editverk"));
    moveOver(11);
    moveOver(3);
    EXPECT_EQ(window->Editverk, QStringLiteral("3"));
    EXPECT_EQ(window->Image(3)->toolTip(), QStringLiteral("Ort: /opt/editor/edit"));
    moveOver(5, Qt::RightButton); // another button held: still a hover
    EXPECT_EQ(window->Editverk, QStringLiteral("5"));
    moveOver(7, Qt::LeftButton); // a drag does not change the hovered slot
    EXPECT_EQ(window->Editverk, QStringLiteral("5"));
}

TEST_F(IconInteraction, DraggingKeepsTheGrabPointUnderThePointerAndTheCaptionFollows)
{
    const QPoint icon = window->Image(2)->pos();
    const QPoint caption = window->Label(2)->pos();
    press(2);
    mouse(2, QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window->Image(2)->pos(), icon + QPoint(25, 18));
    EXPECT_EQ(window->Label(2)->pos(), caption + QPoint(25, 18));
    mouse(2, QEvent::MouseMove, {-100, 2}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(window->Image(2)->pos(), icon + QPoint(25 - 115, 18 - 10));
    EXPECT_EQ(stored(2), icon) << "a drag alone changes the screen only";
}

struct Drop {
    QPoint at;      // where the icon's top-left is when the button is released
    QPoint snapped; // where it ends
};

class DropOnGrid : public IconInteraction, public testing::WithParamInterface<Drop> {};

TEST_P(DropOnGrid, ReleaseSnapsTheIconAndItsCaptionAndStoresAllPositions)
{
    startDrag(2);
    window->Image(2)->move(GetParam().at);
    release(2);
    EXPECT_EQ(window->Image(2)->pos(), GetParam().snapped);
    EXPECT_EQ(window->Label(2)->pos(), GetParam().snapped + QPoint(-20, 33));
    EXPECT_EQ(stored(2), GetParam().snapped);
}

INSTANTIATE_TEST_SUITE_P(Drops, DropOnGrid,
                         testing::Values(Drop{{630, 130}, {580, 168}}, Drop{{300, 1000}, {340, 1000}},
                                         Drop{{300, 1002}, {340, 968}}, Drop{{1271, 100}, {1271, 88}},
                                         Drop{{1272, 100}, {1280, 88}}, Drop{{-40, -70}, {25, 8}}),
                         [](const testing::TestParamInfo<Drop> &info) {
                             const auto number = [](int v) {
                                 return (v < 0 ? "minus" : "") + std::to_string(std::abs(v));
                             };
                             return "left" + number(info.param.at.x()) + "top" + number(info.param.at.y());
                         });

TEST_F(IconInteraction, EveryDropStoresAll48FreeSlotsIncludedWithoutSnappingHiddenIcons)
{
    window->Image(1)->move(590, 300);
    window->Image(4)->move(630, 300);
    window->Image(12)->move(333, 333); // hidden: keeps its place, is stored as it is
    startDrag(7);
    release(7);
    EXPECT_EQ(window->Image(1)->pos(), QPoint(580, 328));
    EXPECT_EQ(window->Image(4)->pos(), QPoint(580, 328)) << "two icons in one cell lie on each other";
    EXPECT_EQ(stored(12), QPoint(333, 333));
    for (int slot = 13; slot <= kSlotCount; ++slot)
        EXPECT_EQ(stored(slot), designPosition(slot)) << slot;
    EXPECT_TRUE(table().locate(QStringLiteral("other")));
    EXPECT_EQ(table().slotField(SlotFamily::Left, 3), QString()) << "the other desk is not written";
}

// Presses and releases without a drag: the icon stays where it stands, off the grid too, and
// nothing is snapped or stored, so that both clicks of a double-click land on the icon.
struct Click {
    const char *name;
    void (*run)(IconInteraction &, int slot);
    friend void PrintTo(const Click &c, std::ostream *os) { *os << c.name; }
};

class ClickOnIcon : public IconInteraction, public testing::WithParamInterface<Click> {};

TEST_P(ClickOnIcon, LeavesTheIconsWhereTheyAreAndStoresNothing)
{
    // Slot 2 stands where the wizards put a new shortcut: off the grid, stored there.
    table().edit();
    table().setSlotIntField(SlotFamily::Left, 2, 400);
    table().setSlotIntField(SlotFamily::Top, 2, 944);
    table().post();
    window->DrawCurrentDesk();
    window->Image(1)->move(590, 300); // moved on screen only: a store would write it
    ASSERT_EQ(window->Image(2)->pos(), QPoint(400, 944));
    const QPoint caption = window->Label(2)->pos();

    GetParam().run(*this, 2);

    EXPECT_EQ(window->Image(2)->pos(), QPoint(400, 944));
    EXPECT_EQ(window->Label(2)->pos(), caption);
    EXPECT_EQ(window->Image(1)->pos(), QPoint(590, 300)) << "nothing was snapped";
    EXPECT_EQ(stored(2), QPoint(400, 944));
    EXPECT_EQ(stored(1), QPoint(100, 88)) << "nothing was stored";
}

const Click kClicks[] = {
    {"PressAndRelease", [](IconInteraction &t, int slot) {
         t.press(slot);
         t.release(slot);
     }},
    {"MovedWithinTheDragDistance", [](IconInteraction &t, int slot) {
         const int within = QApplication::startDragDistance() - 1;
         t.press(slot, Qt::LeftButton, {10, 10});
         t.mouse(slot, QEvent::MouseMove, {10 + within, 10}, Qt::NoButton, Qt::LeftButton);
         t.release(slot, Qt::LeftButton, {10 + within, 10});
     }},
    {"DoubleClick", [](IconInteraction &t, int slot) {
         t.press(slot);
         t.release(slot);
         t.mouse(slot, QEvent::MouseButtonDblClick, {15, 12}, Qt::LeftButton, Qt::LeftButton);
         t.mouse(slot, QEvent::MouseMove, {16, 12}, Qt::NoButton, Qt::LeftButton);
         t.release(slot);
     }},
    {"RightClick", [](IconInteraction &t, int slot) {
         t.press(slot, Qt::RightButton);
         t.release(slot, Qt::RightButton);
     }},
    {"LeftButtonHeldFromElsewhere", [](IconInteraction &t, int slot) {
         t.mouse(slot, QEvent::MouseMove, {115, 112}, Qt::NoButton, Qt::LeftButton);
         t.release(slot);
     }},
};

INSTANTIATE_TEST_SUITE_P(Clicks, ClickOnIcon, testing::ValuesIn(kClicks),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(IconInteraction, TheDragBeginsAtTheDragDistanceAndThenJumpsToTheGrabPoint)
{
    const QPoint icon = window->Image(2)->pos();
    window->Image(1)->move(590, 300);
    const int distance = QApplication::startDragDistance();
    press(2, Qt::LeftButton, {10, 10});
    mouse(2, QEvent::MouseMove, {10 + distance - 1, 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window->Image(2)->pos(), icon);
    mouse(2, QEvent::MouseMove, {10 + distance, 10}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window->Image(2)->pos(), icon + QPoint(10 + distance - 15, 10 - 12));
    release(2);
    EXPECT_EQ(stored(1), QPoint(580, 328)) << "the drop snapped and stored the shown icons";
}

TEST_F(IconInteraction, ALaunchThatFailsIsToldInTheMessageWindowWithThePath)
{
    // Slot 3's target /opt/editor/edit is not there; the icon and the caption launch alike.
    for (QWidget *target : {static_cast<QWidget *>(window->Image(3)), static_cast<QWidget *>(window->Label(3))}) {
        if (app->formmessage())
            app->formmessage()->hide();
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(target->mapToGlobal(QPoint(5, 5))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        ASSERT_NE(app->formmessage(), nullptr);
        EXPECT_TRUE(app->formmessage()->isVisible()) << target->objectName().toStdString();
        EXPECT_EQ(app->formmessage()->Label1()->text(),
                  QStringLiteral("Das Element konnte nicht gestartet werden:\n/opt/editor/edit"));
    }
}

TEST_F(IconInteraction, NothingIsStoredWhileABlankNewDeskIsPending)
{
    window->Image(2)->move(700, 700);
    table().insert();
    window->StoreIconPositions();
    EXPECT_EQ(table().state(), DeskTable::State::Insert);
    table().cancel();
    EXPECT_EQ(table().recordCount(), 2);
    ASSERT_TRUE(table().locate(QStringLiteral("online")));
    EXPECT_EQ(stored(2), QPoint(180, 88));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Another program holds the table's write lock while icons are dropped: the store fails after the
// table's busy time. The move is kept for the next store; when that fails too, the icons go back
// where the table has them. Either way the screen and the file agree in the end.
class LockedTable : public IconInteraction {
protected:
    // A second connection holding the write lock, as another program's open transaction would.
    class WriteLock {
    public:
        explicit WriteLock(const QString &path)
        {
            EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &m_db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        ~WriteLock() { release(); }
        void release()
        {
            if (!m_db)
                return;
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            m_db = nullptr;
        }

    private:
        sqlite3 *m_db = nullptr;
    };

    void SetUp() override
    {
        IconInteraction::SetUp();
        table().setBusyTimeout(50);
    }
    // The position of a slot of the desk "online" as the file holds it, read by a connection of its own.
    QPoint inFile(int slot)
    {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(table().databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        const QByteArray sql = QStringLiteral("SELECT %1, %2 FROM dbdetails WHERE desktop = 'online'")
                                   .arg(slotColumn(SlotFamily::Left, slot), slotColumn(SlotFamily::Top, slot))
                                   .toUtf8();
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        QPoint position(-1, -1);
        if (sqlite3_step(statement) == SQLITE_ROW)
            position = QPoint(sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return position;
    }
    // A real drag of the icon, dropped with its top-left at `at`.
    void drop(int slot, QPoint at)
    {
        startDrag(slot);
        window->Image(slot)->move(at);
        release(slot);
    }
};

TEST_F(LockedTable, AMoveThatFailedIsStoredByTheNextStoreOnceTheLockIsGone)
{
    const QPoint before = inFile(2);
    WriteLock lock(table().databasePath());
    drop(2, {630, 130});
    ASSERT_EQ(errors.size(), 1) << "the user is told that the desk cannot be stored";
    EXPECT_EQ(window->Image(2)->pos(), QPoint(580, 168));
    EXPECT_EQ(inFile(2), before);
    lock.release();
    window->close(); // the program ends: the next store
    EXPECT_EQ(inFile(2), QPoint(580, 168));
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(LockedTable, AMoveThatFailsTwiceGoesBackWhereTheTableHasIt)
{
    const QPoint before2 = inFile(2);
    const QPoint before3 = inFile(3);
    WriteLock lock(table().databasePath());
    drop(2, {630, 130});
    drop(3, {790, 250});
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(window->Image(2)->pos(), before2);
    EXPECT_EQ(window->Label(2)->pos(), before2 + QPoint(-20, 33));
    EXPECT_EQ(window->Image(3)->pos(), before3);
    EXPECT_EQ(table().state(), DeskTable::State::Browse) << "no store is left pending";
    EXPECT_EQ(stored(2), before2);
    lock.release();
    window->close();
    EXPECT_EQ(inFile(2), before2);
    EXPECT_EQ(inFile(3), before3);
    EXPECT_EQ(window->Image(2)->pos(), inFile(2));
}

TEST_F(LockedTable, AStoreAfterTheLockIsGoneClearsTheFailure)
{
    {
        WriteLock lock(table().databasePath());
        drop(2, {630, 130});
    }
    drop(3, {790, 250}); // stores both moves
    EXPECT_EQ(inFile(2), QPoint(580, 168));
    const QPoint stored3 = inFile(3);
    EXPECT_EQ(window->Image(3)->pos(), stored3);
    WriteLock lock(table().databasePath());
    drop(4, {950, 250}); // a first failure again: kept, not sent back
    EXPECT_NE(window->Image(4)->pos(), inFile(4));
    EXPECT_EQ(window->Image(3)->pos(), stored3);
    EXPECT_EQ(errors.size(), 2);
}

TEST(StoreIconPositionsWithoutDesks, DoesNothing)
{
    QTemporaryDir dir;
    DeskApplication app(dir.path());
    QStringList errors;
    app.setErrorBox([&](const QString &text) { errors << text; });
    Formmain window(app);
    app.table().open(app.dataFolder());
    window.AlignIconsToGrid();
    EXPECT_EQ(app.table().recordCount(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace tavrin::test
