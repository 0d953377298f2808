// A second start of the program: a hidden desk window is shown and raised; over a shown one the
// window the user works in comes to the front, and the desk window stays behind it.
#include "deskfixture.h"

#include "desk/window/secondstart.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace tavrin::test {
namespace {

class SecondStart : public DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        addDesk(QStringLiteral("online"));
        createWindow();
        answer = std::make_unique<SecondStartAnswer>(*window);
    }
    void TearDown() override
    {
        answer.reset();
        DeskFixture::TearDown();
    }
    void showActive(QWidget *widget)
    {
        widget->show();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    }

    std::unique_ptr<SecondStartAnswer> answer;
};

TEST_F(SecondStart, AHiddenDeskWindowIsShownAndActivated)
{
    window->hide();
    answer->answer();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

TEST_F(SecondStart, OverAShownDeskWindowTheWindowActivatedLastComesToTheFront)
{
    showActive(window.get());
    // Windows of their own (on the offscreen platform a window shares its owner's activation).
    QDialog settings;
    settings.setWindowTitle(QStringLiteral("settings"));
    showActive(&settings);
    QDialog other;
    other.setWindowTitle(QStringLiteral("other"));
    showActive(&other);
    showActive(&settings); // the user went back to the settings window
    showActive(window.get()); // and then to the desk, which stays behind the others
    EXPECT_EQ(answer->topmostOpenWindow(), &settings);
    answer->answer();
    EXPECT_EQ(answer->topmostOpenWindow(), &settings);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&settings));
    EXPECT_NE(QApplication::activeWindow(), window.get());

    // Closed, the settings window gives way to the one activated before it.
    settings.hide();
    EXPECT_EQ(answer->topmostOpenWindow(), &other);
    answer->answer();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
}

TEST_F(SecondStart, WithOnlyTheDeskWindowOpenTheDeskWindowIsRaised)
{
    showActive(window.get());
    answer->answer();
    EXPECT_EQ(answer->topmostOpenWindow(), window.get());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

} // namespace
} // namespace tavrin::test
