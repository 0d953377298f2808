// The help viewer: the page of the language in force, the browser or our own window, never a
// failure; and the help items of the tools.
#include "toolsfixture.h"

#include "common/ui/qapplication_environment.h"
#include "desk/tools/helpviewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace tavrin::test {
namespace {

class Help : public ToolsFixture {
protected:
    void SetUp() override
    {
        // In the fixture's folder, only help/de/100.html and help/en/100.html exist: there is no
        // Spanish page and no page for 700.
        ToolsFixture::SetUp();
        const QDir program(dir.path());
        for (const char *language : {"de", "en"}) {
            program.mkpath(QStringLiteral("help/") + QString::fromLatin1(language));
            QFile page(
                program.filePath(QStringLiteral("help/%1/100.html").arg(QString::fromLatin1(language))));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            // The body names its language, "Seite de" or "Seite en", so a test can tell which file
            // the window loaded.
            page.write(QStringLiteral("<html><body><h1>Seite %1</h1></body></html>")
                           .arg(QString::fromLatin1(language))
                           .toUtf8());
        }
    }
    // Absolute path of a file under the test folder, for comparing with the URLs the viewer hands
    // out.
    QString page(const char *relative) const
    {
        return QDir(dir.path()).filePath(QString::fromLatin1(relative));
    }

    // Every URL given to the opener, in call order.
    std::vector<QUrl> opened;
    bool browserAvailable = true;
    // The opener handed to HelpViewer records the URL and answers at once through result with
    // browserAvailable. An answer of false makes the viewer show the page in its own window.
    HelpViewer::UrlOpener opener = [this](const QUrl &url, const HelpViewer::OpenResult &result) {
        opened.push_back(url);
        result(browserAvailable);
    };
};

TEST_F(Help, OpensThePageOfTheLanguageInForceInTheBrowser)
{
    HelpViewer viewer(*app, opener);
    app->Editlan = QStringLiteral("EN");
    viewer.showHelpContext(100);
    app->Editlan = QStringLiteral("SP"); // no Spanish page here: the German one
    viewer.showHelpContext(100);
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl::fromLocalFile(page("help/en/100.html")),
                                         QUrl::fromLocalFile(page("help/de/100.html"))}));
    // When the opener reports success, the viewer creates no window of its own.
    EXPECT_EQ(viewer.helpWindow(), nullptr);
}

TEST_F(Help, WithoutABrowserShowsThePageInItsOwnWindow)
{
    browserAvailable = false;
    HelpViewer viewer(*app, opener);
    viewer.showHelpContext(100);
    ASSERT_NE(viewer.helpWindow(), nullptr);
    EXPECT_TRUE(viewer.helpWindow()->isVisible());
    EXPECT_EQ(viewer.helpWindow()->source(), QUrl::fromLocalFile(page("help/de/100.html")));
    EXPECT_TRUE(viewer.helpWindow()->toPlainText().contains(QStringLiteral("Seite de")));
    // With WA_QuitOnClose off, closing the help window does not end the application even when it
    // is the last window open.
    EXPECT_FALSE(viewer.helpWindow()->testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(Help, WithoutAPageSaysSoInItsOwnWindow)
{
    HelpViewer viewer(*app, opener);
    // 700 has no page in any language here, so the opener is never called and the window's text
    // names the number instead.
    viewer.showHelpContext(700);
    EXPECT_TRUE(opened.empty());
    ASSERT_NE(viewer.helpWindow(), nullptr);
    EXPECT_TRUE(viewer.helpWindow()->isVisible());
    EXPECT_TRUE(viewer.helpWindow()->toPlainText().contains(QStringLiteral("700")));
}

// The desktop's URL handler is `xdg-open` as found on PATH: here a script of the test's that
// notes its argument and waits until the test lets it end with the given status, or none at all.
struct HandlerCase {
    const char *label;
    const char *exitStatus; // null: there is no xdg-open
    // Whether the viewer's own window must be visible once the handler has ended.
    bool ownWindow;
};

// These tests construct HelpViewer without an opener, so it uses its default one, which is run
// here against a script placed in the temporary folder bin at the front of PATH.
class XdgOpen : public Help, public testing::WithParamInterface<HandlerCase> {
protected:
    void SetUp() override
    {
        Help::SetUp();
        ASSERT_TRUE(bin.isValid());
        const HandlerCase &c = GetParam();
        if (c.exitStatus) {
            QFile script(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // The script writes its first argument to the file "argument", checks every 0.02 s
            // until a file "release" exists, then exits with the case's status. The test can
            // therefore look at the viewer while the handler is still running.
            script.write(QStringLiteral("#!/bin/sh\n"
                                        "printf '%s' \"$1\" > '%1/argument'\n"
                                        "while [ ! -e '%1/release' ]; do sleep 0.02; done\n"
                                        "exit %2\n")
                             .arg(bin.path(), QString::fromLatin1(c.exitStatus))
                             .toUtf8());
            script.close();
            // Without the owner's execute bit the script could not be run as a command.
            ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        }
        // Saved so that TearDown can restore PATH for the tests that run after this one in the
        // same process.
        savedPath = qgetenv("PATH");
        // Only the test's folder: without a script there is no xdg-open at all.
        qputenv("PATH", QFile::encodeName(bin.path()) + (c.exitStatus ? ":" + savedPath : QByteArray()));
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        Help::TearDown();
    }
    void release()
    {
        // An empty file is enough, since the script only tests that it exists. The temporary QFile
        // closes it on destruction.
        QFile(QDir(bin.path()).filePath(QStringLiteral("release"))).open(QIODevice::WriteOnly);
    }
    QString argument() const
    {
        QFile file(QDir(bin.path()).filePath(QStringLiteral("argument")));
        // Stays empty until the script has written it, which the test waits for.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir bin;
    QByteArray savedPath;
};

TEST_P(XdgOpen, TheHandlersExitStatusDecidesWhetherOurWindowShows)
{
    const HandlerCase &c = GetParam();
    HelpViewer viewer(*app);
    viewer.showHelpContext(100);
    // The call returns while the handler runs.
    if (c.exitStatus) {
        // One handler run is still unfinished while the script waits, and no window of the
        // viewer's own has appeared yet.
        EXPECT_EQ(viewer.pendingOpens(), 1);
        EXPECT_EQ(viewer.helpWindow(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !argument().isEmpty(); }, 20000));
        // No language is set in this test, and it expects the German page.
        EXPECT_EQ(QUrl(argument()), QUrl::fromLocalFile(page("help/de/100.html")));
        release();
    }
    // In the missing case this is the only wait: the failed start must also bring pendingOpens
    // back to 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.pendingOpens() == 0; }, 20000));
    EXPECT_EQ(viewer.helpWindow() && viewer.helpWindow()->isVisible(), c.ownWindow);
    if (c.ownWindow)
        EXPECT_EQ(viewer.helpWindow()->source(), QUrl::fromLocalFile(page("help/de/100.html")));
}

// Exit status 0 counts as opened, so no own window appears. Status 4 and a missing handler both
// lead to the viewer's own window. The label names each instance.
INSTANTIATE_TEST_SUITE_P(Handlers, XdgOpen,
                         testing::Values(HandlerCase{"opens", "0", false}, HandlerCase{"fails", "4", true},
                                         HandlerCase{"isMissing", nullptr, true}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(Help, TheToolsAskForTheirContextNumbers)
{
    // The tools send the same numbers as the main-menu and calendar-menu rows of the entry-point
    // table: 100, then 300.
    tools->Hilfe1Click();
    tools->Hilfe2->trigger();
    EXPECT_EQ(help.requests(), (std::vector<int>{100, 300}));
}

} // namespace
} // namespace tavrin::test
