/*
 * Checks that associatedIcon gives a non-null icon for a folder, a plain file and a desktop entry,
 * that an entry's Icon key with a full picture path is drawn from that picture, and that an empty
 * path gives a null icon.
 */
#include "common/desktop/associatedicon.h"

#include "../ui/qapplication_environment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace tavrin {
namespace {

class AssociatedIcon : public testing::Test {
protected:
    // The icon theme is set up once for the suite; the first test asserts it is not hicolor, so a
    // full theme supplies folder and document icons.
    static void SetUpTestSuite() { ensureIconTheme(); }
    QTemporaryDir dir;
};

TEST_F(AssociatedIcon, FoldersDocumentsAndDesktopEntriesGetAnIcon)
{
    ASSERT_NE(QIcon::themeName(), QStringLiteral("hicolor"));
    EXPECT_FALSE(associatedIcon(dir.path()).isNull());

    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    EXPECT_FALSE(associatedIcon(text).isNull());

    // A desktop entry naming a picture file by its full path shows that picture.
    const QString picture = dir.filePath(QStringLiteral("own.png"));
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    const QString entry = dir.filePath(QStringLiteral("app.desktop"));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The action group placed before the entry group carries another Icon, so the red picture
    // appears only if Icon is read from [Desktop Entry].
    file.write("[Desktop Action x]\nIcon=wrong\n[Desktop Entry]\nName=App\nIcon=" + picture.toUtf8() + "\n");
    file.close();
    const QImage shown = associatedIcon(entry).pixmap(32, 32).toImage();
    // The centre pixel tells the picture file apart from any themed icon.
    EXPECT_EQ(shown.pixelColor(16, 16), QColor(Qt::red));
}

TEST_F(AssociatedIcon, NoPathNoIcon)
{
    EXPECT_TRUE(associatedIcon(QString()).isNull());
}

} // namespace
} // namespace tavrin
