// The calendar panel on the desk window: its place at start, moving and resizing it, its menu.
#include "toolsfixture.h"

#include "desk/tools/calendarpanel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

namespace tavrin::test {
namespace {

// A left-button drag on the panel from `from` (panel coordinates) by `by`, in three moves.
void drag(QWidget *panel, QPoint from, QPoint by)
{
    const QPoint globalFrom = panel->mapToGlobal(from);
    auto send = [&](QEvent::Type type, QPoint offset, Qt::MouseButtons buttons) {
        // Positions relative to where the panel was at the press: the events of one drag are
        // made before any of them moves the panel.
        QMouseEvent event(type, QPointF(from + offset), QPointF(globalFrom + offset), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &event);
    };
    send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
    send(QEvent::MouseMove, by / 3, Qt::LeftButton);
    send(QEvent::MouseMove, by * 2 / 3, Qt::LeftButton);
    send(QEvent::MouseMove, by, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, by, Qt::NoButton);
}

class Calendar : public ToolsFixture {};

TEST_F(Calendar, StartsHiddenThirtyFromTheRightAndNinetyFromTheBottomOfTheScreen)
{
    // Built when first needed.
    EXPECT_EQ(formmain->findChild<CalendarPanel *>(), nullptr);
    CalendarPanel *panel = tools->panelcal();
    EXPECT_EQ(panel->objectName(), QStringLiteral("panelcal"));
    EXPECT_EQ(panel->parentWidget(), formmain.get());
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->size(), QSize(205, 195));
    const QSize screen = formmain->screen()->geometry().size();
    EXPECT_EQ(panel->pos(), QPoint(screen.width() - 205 - 30, screen.height() - 195 - 90));
    EXPECT_EQ(Tools::calendarStartPosition(QSize(1280, 1024), QSize(205, 195)), QPoint(1045, 739));

    EXPECT_EQ(tools->MonthCalendar1()->objectName(), QStringLiteral("MonthCalendar1"));
    EXPECT_EQ(tools->MonthCalendar1()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
}

TEST_F(Calendar, KalenderShowsItWhereTheUserLeftIt)
{
    formmain->show();
    CalendarPanel *panel = tools->panelcal();
    const QPoint start = panel->pos();
    tools->Kalender1Click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), start);
    EXPECT_EQ(tools->MonthCalendar1()->geometry(), panel->rect().adjusted(15, 15, -15, -15));

    drag(panel, QPoint(8, 8), QPoint(-120, -60)); // on the border, away from its edge: moves
    EXPECT_EQ(panel->pos(), start + QPoint(-120, -60));
    EXPECT_EQ(panel->size(), QSize(205, 195));

    tools->Kalenderschlieen1->trigger();
    EXPECT_TRUE(panel->isHidden());
    tools->Kalender1Click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), start + QPoint(-120, -60));
}

TEST_F(Calendar, DraggingTheOuterEdgeResizesIt)
{
    formmain->show();
    tools->Kalender1Click();
    CalendarPanel *panel = tools->panelcal();
    const QRect before = panel->geometry();
    drag(panel, QPoint(panel->width() - 2, panel->height() - 2), QPoint(40, 30));
    EXPECT_EQ(panel->geometry(), before.adjusted(0, 0, 40, 30));
    EXPECT_EQ(tools->MonthCalendar1()->geometry(), panel->rect().adjusted(15, 15, -15, -15));

    drag(panel, QPoint(2, panel->height() / 2), QPoint(-25, 0)); // the left edge
    EXPECT_EQ(panel->geometry(), before.adjusted(-25, 0, 40, 30));

    drag(panel, QPoint(panel->width() - 2, panel->height() - 2), QPoint(-500, -500)); // not below a minimum
    EXPECT_GE(panel->width(), panel->minimumWidth());
    EXPECT_GE(panel->height(), panel->minimumHeight());
    EXPECT_GT(panel->minimumWidth(), 2 * CalendarPanel::kBorderWidth);
}

class CalendarKeys : public ToolsFixture {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        formmain->resize(800, 600);
        formmain->show();
        formmain->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(formmain.get()));
    }
    QAbstractItemView *dayView() { return tools->MonthCalendar1()->findChild<QAbstractItemView *>(); }
};

// "Kalender" gives the calendar the keys; Tab leaves it for the desk, Escape closes it.
TEST_F(CalendarKeys, TabLeavesTheCalendarAndEscapeClosesIt)
{
    QAbstractItemView *view = dayView();
    ASSERT_NE(view, nullptr);
    tools->Kalender1Click();
    ASSERT_TRUE(tools->panelcal()->isVisible());
    EXPECT_TRUE(tools->panelcal()->isAncestorOf(QApplication::focusWidget()));

    // No shortcut on the desk: Tab goes to the desk window itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), formmain.get());

    tools->Kalender1Click();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(tools->panelcal()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), formmain.get()) << "the focus is back on the desk";
}

// The day that has the keyboard focus says so to a screen reader only while the calendar has it.
TEST_F(CalendarKeys, TheCurrentDayReportsTheFocusOnlyWhileTheCalendarHasIt)
{
    QAbstractItemView *view = dayView();
    ASSERT_NE(view, nullptr);
    const auto focusedCells = [view] {
        int count = 0;
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
        for (int child = 0; table && child < table->childCount(); ++child)
            count += table->child(child) && table->child(child)->state().focused ? 1 : 0;
        return count;
    };
    tools->Kalender1Click();
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(focusedCells(), 1);
    formmain->setFocus();
    EXPECT_EQ(focusedCells(), 0) << "the calendar without the focus";
    tools->MonthCalendar1()->setSelectedDate(tools->MonthCalendar1()->selectedDate().addMonths(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(focusedCells(), 0) << "a new month while the calendar has no focus";
    view->setFocus();
    EXPECT_EQ(focusedCells(), 1) << "the focus back in the calendar";
    EXPECT_EQ(view->currentIndex(), view->selectionModel()->selectedIndexes().value(0));
}

TEST_F(Calendar, ItsMenuClosesItAndAsksForHelpAt300)
{
    EXPECT_EQ(tools->PopupMenucal->objectName(), QStringLiteral("PopupMenucal"));
    const QList<QAction *> items = tools->PopupMenucal->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], tools->Kalenderschlieen1);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("Kalenderschlieen1"));
    EXPECT_EQ(items[0]->text(), QStringLiteral("Kalender schließen"));
    EXPECT_EQ(items[1]->objectName(), QStringLiteral("Hilfe2"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Hilfe"));

    formmain->show();
    tools->Kalender1Click();
    // A right click on the calendar opens the menu.
    tools->MonthCalendar1()->customContextMenuRequested(QPoint(20, 20));
    EXPECT_TRUE(tools->PopupMenucal->isVisible());
    tools->PopupMenucal->hide();

    items[1]->trigger();
    EXPECT_EQ(help.requests(), std::vector<int>{300});
    items[0]->trigger();
    EXPECT_TRUE(tools->panelcal()->isHidden());
}

// Closing the panel from its own menu, or by any other way, takes the menu with it.
TEST_F(Calendar, ItsMenuClosesWithThePanel)
{
    formmain->show();
    for (const bool byItsItem : {true, false}) {
        tools->Kalender1Click();
        tools->MonthCalendar1()->customContextMenuRequested(QPoint(20, 20));
        ASSERT_TRUE(tools->PopupMenucal->isVisible());
        if (byItsItem)
            tools->Kalenderschlieen1->trigger(); // the item's work, while the menu still shows
        else
            formmain->hide();
        EXPECT_FALSE(tools->panelcal()->isVisible()) << byItsItem;
        EXPECT_FALSE(tools->PopupMenucal->isVisible()) << byItsItem;
        formmain->show();
    }
}

} // namespace
} // namespace tavrin::test

namespace tavrin::test {
namespace {

TEST_F(Calendar, ItsMenuFollowsTheLanguageOfTheDeskWindow)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRIN_SOURCE_DIR "/resources/English.ini"),
                            dir.filePath(QStringLiteral("English.ini"))));
    app->Editlan = QStringLiteral("EN");
    ASSERT_TRUE(app->applyLanguage(formmain.get()));
    EXPECT_EQ(tools->Kalenderschlieen1->text(), QStringLiteral("Close calendar"));
    EXPECT_EQ(tools->Hilfe2->text(), QStringLiteral("Help"));
}

} // namespace
} // namespace tavrin::test
