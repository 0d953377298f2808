/*
 * Tests the listing of installed desktop applications and the word filter over their names. The
 * listing test builds a user and a system applications folder inside a temporary folder, passes a
 * missing folder between them, and checks which entries survive, which file wins a clash of the
 * same name, which localized name is shown and the order of the result.
 */
#include "common/desktop/applications.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavrin {
namespace {

class Applications : public testing::Test {
protected:
    // Each file is written with the "[Desktop Entry]" header placed before the given body, after
    // its folders are made; a failed ASSERT here returns only from this helper.
    void write(const QString &relative, const QByteArray &body)
    {
        const QString path = root.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\n" + body);
    }
    QString path(const char *relative) const { return root.filePath(QString::fromUtf8(relative)); }

    QTemporaryDir root;
};

TEST_F(Applications, ListsTheShownApplicationsOnceByNameInTheInterfaceLanguage)
{
    write(QStringLiteral("user/applications/editor.desktop"),
          "Type=Application\nName=Mine\nName[de]=Meiner\nExec=ed\nIcon=/icons/e.png\n");
    write(QStringLiteral("system/applications/editor.desktop"),
          "Type=Application\nName=Hidden by mine\nExec=ed\n");
    write(QStringLiteral("system/applications/kde/konsole.desktop"),
          "Type=Application\nName=konsole\nExec=k\n");
    write(QStringLiteral("user/applications/kde-konsole.desktop"),
          "Type=Application\nName=Own Konsole\nExec=k\n");
    write(QStringLiteral("system/applications/browser.desktop"),
          "Type=Application\nName=Browser\nExec=b\nIcon=web\n");
    write(QStringLiteral("system/applications/nodisplay.desktop"),
          "Type=Application\nName=No\nNoDisplay=true\n");
    write(QStringLiteral("system/applications/hidden.desktop"), "Type=Application\nName=No\nHidden=true\n");
    write(QStringLiteral("system/applications/link.desktop"), "Type=Link\nName=Site\nURL=https://x/\n");
    write(QStringLiteral("system/applications/nameless.desktop"), "Type=Application\nExec=n\n");
    write(QStringLiteral("system/applications/notes.txt"), "Type=Application\nName=Not a launcher\n");

    // Folders are given in priority order, user first; "missing" does not exist and must be
    // skipped without failing the listing.
    const QList<InstalledApplication> apps =
        installedApplications({path("user"), path("missing"), path("system")}, QStringLiteral("de"));
    QStringList seen;
    for (const InstalledApplication &app : apps)
        seen << app.name + QLatin1Char('|') + app.icon + QLatin1Char('|') +
                    QDir(root.path()).relativeFilePath(app.path);
    // Sorted by shown name. The user editor.desktop hides the system one of the same file name,
    // and the system kde/konsole.desktop is hidden by the user's kde-konsole.desktop. NoDisplay,
    // Hidden, Link, nameless and non-.desktop files are dropped, "de" picks Name[de], and a
    // missing Icon gives an empty icon.
    EXPECT_EQ(seen, (QStringList{"Browser|web|system/applications/browser.desktop",
                                 "Meiner|/icons/e.png|user/applications/editor.desktop",
                                 "Own Konsole||user/applications/kde-konsole.desktop"}));
}

TEST(ApplicationFilter, EveryTypedWordOccursInTheName)
{
    const InstalledApplication app{QStringLiteral("LibreOffice Writer"), {}, {}};
    // Matching ignores case and extra blanks and needs every typed word to occur in the name; the
    // empty filter matches everything.
    const std::pair<const char *, bool> cases[] = {
        {"", true}, {"writer", true}, {"  office   WRI ", true}, {"calc", false}, {"writer calc", false}};
    for (const auto &[filter, matches] : cases)
        EXPECT_EQ(applicationMatches(app, QString::fromUtf8(filter)), matches) << filter;
}

} // namespace
} // namespace tavrin
