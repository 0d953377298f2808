// The help viewer: the page of the language in force, the browser or our own window, never a
// failure; and the help items of the tools.
#include "toolsfixture.h"

#include "common/ui/qapplication_environment.h"
#include "desk/tools/helpviewer.h"

#include <QDir>
#include <QFile>
#include <QTextBrowser>

namespace tavrin::test {
namespace {

class Help : public ToolsFixture {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        const QDir program(dir.path());
        for (const char *language : {"de", "en"}) {
            program.mkpath(QStringLiteral("help/") + QString::fromLatin1(language));
            QFile page(
                program.filePath(QStringLiteral("help/%1/100.html").arg(QString::fromLatin1(language))));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            page.write(QStringLiteral("<html><body><h1>Seite %1</h1></body></html>")
                           .arg(QString::fromLatin1(language))
                           .toUtf8());
        }
    }
    QString page(const char *relative) const
    {
        return QDir(dir.path()).filePath(QString::fromLatin1(relative));
    }

    std::vector<QUrl> opened;
    bool browserAvailable = true;
    HelpViewer::UrlOpener opener = [this](const QUrl &url) {
        opened.push_back(url);
        return browserAvailable;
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
    EXPECT_FALSE(viewer.helpWindow()->testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(Help, WithoutAPageSaysSoInItsOwnWindow)
{
    HelpViewer viewer(*app, opener);
    viewer.showHelpContext(700);
    EXPECT_TRUE(opened.empty());
    ASSERT_NE(viewer.helpWindow(), nullptr);
    EXPECT_TRUE(viewer.helpWindow()->isVisible());
    EXPECT_TRUE(viewer.helpWindow()->toPlainText().contains(QStringLiteral("700")));
}

TEST_F(Help, TheToolsAskForTheirContextNumbers)
{
    tools->Hilfe1Click();
    tools->Hilfe2->trigger();
    EXPECT_EQ(help.requests(), (std::vector<int>{100, 300}));
}

} // namespace
} // namespace tavrin::test
