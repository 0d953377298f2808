/*
 * Checks where the file and picture choosers open. chooserStartFolder uses the folder of the
 * current path, or the path itself when it is a folder, and otherwise falls back to the home
 * folder. pictureChooserStartFolder also prefers an existing folder of the current path, but falls
 * back to the Pictures folder named in user-dirs.dirs once that folder exists. The fixture points
 * HOME and XDG_CONFIG_HOME into a temporary folder before each test and restores them afterwards,
 * so the results never depend on the running user's own folders.
 */
#include "common/desktop/startfolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavrin {
namespace {

// A home folder of its own, with the user-dirs file that names the Pictures folder "Bilder".
class StartFolders : public testing::Test {
protected:
    // HOME is set before the user-dirs line is read, so "$HOME/Bilder" resolves inside the
    // temporary home.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral(".config"))));
        QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        // Only the name is written here; the Bilder folder itself is not created, so each test
        // decides whether it exists.
        dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    }
    // When XDG_CONFIG_HOME had no value before, it is unset again rather than left set to an empty
    // string.
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        if (m_oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    QString path(const char *relative) const { return home.filePath(QString::fromUtf8(relative)); }

    QTemporaryDir home;

private:
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

// A trailing slash is dropped, so "docs/sub/" gives "docs/sub". A missing folder, an empty string,
// a relative path and a URL all fall back to home.
TEST_F(StartFolders, TheChooserStartsAtTheCurrentPathsFolderElseAtHome)
{
    ASSERT_TRUE(QDir().mkpath(path("docs/sub")));
    const struct {
        QString current;
        QString start;
    } cases[] = {
        {path("docs/letter.odt"), path("docs")}, // the file need not exist, its folder must
        {path("docs/sub"), path("docs/sub")},    // a folder starts at itself
        {path("docs/sub/"), path("docs/sub")},
        {path("gone/letter.odt"), home.path()},
        {QString(), home.path()},
        {QStringLiteral("docs/letter.odt"), home.path()}, // relative to nothing
        {QStringLiteral("https://example.org/x"), home.path()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chooserStartFolder(c.current), c.start) << c.current.toStdString();
}

// The order of steps matters here. The current picture's existing folder wins first. Home is used
// until Bilder is made. After that, Bilder is used for an empty path and for a path whose folder
// is gone.
TEST_F(StartFolders, ThePictureChooserStartsAtThePicturesFolderWhereItExists)
{
    ASSERT_TRUE(QDir().mkpath(path("Urlaub")));
    EXPECT_EQ(pictureChooserStartFolder(path("Urlaub/see.jpg")), path("Urlaub"));
    EXPECT_EQ(pictureChooserStartFolder(QString()), home.path()); // no Bilder folder yet
    ASSERT_TRUE(QDir().mkpath(path("Bilder")));
    EXPECT_EQ(pictureChooserStartFolder(QString()), path("Bilder"));
    EXPECT_EQ(pictureChooserStartFolder(path("gone/see.jpg")), path("Bilder"));
}

} // namespace
} // namespace tavrin
