// Our own help window on two screens side by side: it opens centred on the screen of the window
// the help was asked from, wholly on that screen, and Escape closes it.
#include "toolsfixture.h"

#include "common/ui/qapplication_environment.h"
#include "desk/tools/helpviewer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

namespace tavrin::test {
namespace {

class HelpWindowScreens : public ToolsFixture {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
    }
    // A window of the program shown and active in the middle of the given screen.
    void activateCallerOn(QScreen *screen)
    {
        caller.setWindowTitle(QStringLiteral("caller"));
        caller.resize(200, 100);
        caller.move(screen->geometry().center() - QPoint(100, 50));
        caller.show();
        caller.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&caller));
        ASSERT_EQ(caller.screen(), screen);
    }

    QWidget caller;
    // No browser: every page shows in our own window.
    HelpViewer::UrlOpener noBrowser = [](const QUrl &, const HelpViewer::OpenResult &result) { result(false); };
};

TEST_F(HelpWindowScreens, OpensCentredOnTheScreenOfTheCallingWindow)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        HelpViewer viewer(*app, noBrowser);
        activateCallerOn(screen);
        viewer.showHelpContext(700); // no page here: the window says so
        QTextBrowser *window = viewer.helpWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        const QRect area = screen->availableGeometry();
        const QRect shown = window->geometry();
        EXPECT_TRUE(area.contains(shown)) << screen->name().toStdString();
        EXPECT_LE((shown.center() - area.center()).manhattanLength(), 2) << screen->name().toStdString();
        EXPECT_EQ(shown.size(), QSize(600, 480));
    }
}

TEST_F(HelpWindowScreens, EscapeClosesIt)
{
    HelpViewer viewer(*app, noBrowser);
    activateCallerOn(QGuiApplication::primaryScreen());
    viewer.showHelpContext(700);
    QTextBrowser *window = viewer.helpWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->setFocus();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace tavrin::test
