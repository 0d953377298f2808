// A window that closes gives the focus back to the window that opened it: to the next one up where
// that has closed too, to the home window at the end, and to a window it opened itself that still
// shows (a message shown as it closes).
#include "common/ui/openerfocus.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavrin {
namespace {

class OpenerFocusTest : public testing::Test {
protected:
    void SetUp() override
    {
        home.setWindowTitle(QStringLiteral("home"));
        first = new QPushButton(QStringLiteral("first"), &home);
        second = new QPushButton(QStringLiteral("second"), &home);
        second->move(0, 40);
        home.resize(200, 200);
        focus = std::make_unique<OpenerFocus>(home, [this] { ++homeActivations; });
        open(home);
        second->setFocus();
    }
    void TearDown() override { focus.reset(); }

    // Shows a window and makes it the active one, as opening it from the active window does.
    static void open(QWidget &window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    static bool becomesActive(QWidget &window)
    {
        return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, 5000);
    }

    QWidget home;
    QPushButton *first = nullptr;
    QPushButton *second = nullptr;
    std::unique_ptr<OpenerFocus> focus;
    int homeActivations = 0;
};

TEST_F(OpenerFocusTest, EachClosingWindowActivatesItsOpener)
{
    QWidget settings;
    open(settings);
    QWidget newDesk;
    open(newDesk);
    EXPECT_EQ(focus->openerOf(&settings), &home);
    EXPECT_EQ(focus->openerOf(&newDesk), &settings);

    newDesk.hide();
    EXPECT_TRUE(becomesActive(settings));
    EXPECT_EQ(homeActivations, 0);
    settings.hide();
    EXPECT_TRUE(becomesActive(home));
    EXPECT_EQ(homeActivations, 1);
    EXPECT_EQ(QApplication::focusWidget(), second) << "the home window's focus is where it was";
}

TEST_F(OpenerFocusTest, AClosedOpenerHandsOnToItsOwnOpener)
{
    QWidget settings;
    open(settings);
    QWidget newDesk;
    open(newDesk);
    settings.hide(); // closed from elsewhere while the new-desk window is active
    EXPECT_TRUE(QApplication::activeWindow() == &newDesk || becomesActive(newDesk))
        << "the window it opened still shows and keeps the focus";
    newDesk.hide();
    EXPECT_TRUE(becomesActive(home));
}

TEST_F(OpenerFocusTest, AWindowItOpenedThatStillShowsTakesTheFocus)
{
    QWidget alarm;
    open(alarm);
    QWidget message;
    open(message);
    alarm.activateWindow();
    ASSERT_TRUE(becomesActive(alarm));
    alarm.hide();
    EXPECT_TRUE(becomesActive(message));
    message.hide();
    EXPECT_TRUE(becomesActive(home)) << "the message's opener has gone: its opener's opener";
}

TEST_F(OpenerFocusTest, NothingIsActivatedWhileTheHomeWindowIsHidden)
{
    QWidget calculator;
    open(calculator);
    home.hide();
    calculator.hide();
    QTest::qWait(0); // the queued hand-over runs
    QCoreApplication::processEvents();
    EXPECT_FALSE(home.isVisible());
    EXPECT_EQ(homeActivations, 0);
}

TEST_F(OpenerFocusTest, AWindowOpenedSinceKeepsTheFocus)
{
    QWidget calculator;
    open(calculator);
    QWidget alarm;
    calculator.hide();
    open(alarm); // before the hand-over had its turn
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &alarm);
}

TEST_F(OpenerFocusTest, AMessageShownAsAQuestionClosesBelongsToTheQuestionsOpener)
{
    QWidget snapshots;
    open(snapshots);
    QWidget question;
    open(question);
    question.hide(); // answered; the message follows before the focus has passed on
    QWidget message;
    message.show();
    EXPECT_EQ(focus->openerOf(&message), &snapshots);
    ASSERT_TRUE(becomesActive(message) || QApplication::activeWindow() == &snapshots);
    message.hide();
    EXPECT_TRUE(becomesActive(snapshots)) << "not the home window";
    EXPECT_EQ(homeActivations, 0);
}

TEST_F(OpenerFocusTest, AMessageShownBeforeTheWindowSystemPassedTheFocusOnBelongsToTheSuccessor)
{
    QWidget snapshots;
    open(snapshots);
    QWidget fileDialog;
    open(fileDialog);
    fileDialog.hide();
    // The focus is handed back (the successor asked to take it), but the window system has not
    // answered yet when the work that followed the dialog shows its message.
    QCoreApplication::sendPostedEvents();
    QWidget message;
    message.show();
    EXPECT_EQ(focus->openerOf(&message), &snapshots);
    message.hide();
    EXPECT_TRUE(becomesActive(snapshots)) << "not the home window";
    EXPECT_EQ(homeActivations, 0);
}

TEST_F(OpenerFocusTest, TheHomeWindowGivenTheFocusByTheWindowManagerAsAWindowClosesDoesNotKeepIt)
{
    QWidget snapshots;
    open(snapshots);
    QWidget message;
    open(message);
    message.hide();
    // The window manager hands the focus to the desk window before the program passes it on.
    QApplication::setActiveWindow(&home);
    EXPECT_TRUE(becomesActive(snapshots)) << "the desk window kept it";
    EXPECT_EQ(homeActivations, 0);
}

} // namespace
} // namespace tavrin
