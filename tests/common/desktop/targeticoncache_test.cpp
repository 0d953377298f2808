/*
 * Checks TargetIconCache, which hands out a pixmap for a path: the type icon of an ordinary file,
 * the picture named in a desktop entry, or the theme's folder icon for a directory. Real lookups
 * are counted through lookupCount. Pixmaps are compared by cacheKey, or by their middle pixel,
 * since every test picture and theme icon is one solid colour. Repeated targets and targets of one
 * type reuse what is held. A change of the target on disk, of QIcon's theme name or search paths,
 * or of the device pixel ratio must cause a fresh lookup.
 */
#include "common/desktop/targeticoncache.h"

#include "common/desktop/associatedicon.h"

#include "../ui/qapplication_environment.h"
#include "testicontheme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

namespace tavrin {
namespace {

using test::writeTheme;

// A desktop entry whose icon is a picture file named by its full path.
void writeEntry(const QString &path, const QString &icon)
{
    // ASSERT_TRUE in this void helper returns only from the helper, so a failed open leaves the
    // calling test running with no entry written.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncate makes a rewrite in place replace the old text whole, with no leftover bytes from a
    // longer earlier entry.
    file.write("[Desktop Entry]\nName=App\nIcon=" + icon.toUtf8() + "\n");
}

class TargetIconCacheTest : public testing::Test {
protected:
    // Runs once before the first test of this fixture, and of ChangedTarget, which inherits it.
    static void SetUpTestSuite() { ensureIconTheme(); }

    // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    QString picture(const QString &name, const QColor &colour)
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // (16, 16) is the middle of a 32 x 32 pixmap; the 64-pixel check further down uses (32, 32)
    // instead.
    static QColor centre(const QPixmap &pixmap) { return pixmap.toImage().pixelColor(16, 16); }

    // Removed with everything in it when the fixture is destroyed, so each test starts from an
    // empty folder.
    QTemporaryDir dir;
};

TEST_F(TargetIconCacheTest, AnUnchangedTargetIsLookedUpOnceAndTargetsOfOneTypeShareTheirIcon)
{
    TargetIconCache cache;
    const QString first = dir.filePath(QStringLiteral("a.txt"));
    const QString second = dir.filePath(QStringLiteral("b.txt"));
    // Opening a temporary QFile for writing creates the empty file; the handle closes when the
    // temporary dies at the end of the statement.
    QFile(first).open(QIODevice::WriteOnly);
    QFile(second).open(QIODevice::WriteOnly);
    const QPixmap icon = cache.pixmap(first);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    // The same target a second time gives the very pixmap already held, without a new lookup.
    EXPECT_EQ(cache.pixmap(first).cacheKey(), icon.cacheKey());
    EXPECT_EQ(cache.lookupCount(), 1);
    // The second .txt file is a new target, so the count rises to 2, but it gets the icon already
    // made for its type: one icon held.
    EXPECT_EQ(cache.pixmap(second).cacheKey(), icon.cacheKey());
    EXPECT_EQ(cache.lookupCount(), 2);
    EXPECT_EQ(cache.iconCount(), 1);
    // An empty path yields a null pixmap.
    EXPECT_TRUE(cache.pixmap(QString()).isNull());
}

// Each way a target changes between two drawings; the second lookup must see the new target.
struct TargetChange {
    // Becomes the suffix of the test's name, so it has to be a valid test-name identifier.
    const char *what;
    // A plain function pointer; the capture-less lambdas below convert to it.
    void (*change)(const QString &entry, const QString &blue);
};

class ChangedTarget : public TargetIconCacheTest, public testing::WithParamInterface<TargetChange> {};

TEST_P(ChangedTarget, IsLookedUpAgain)
{
    const QString red = picture(QStringLiteral("red.png"), Qt::red);
    const QString blue = picture(QStringLiteral("blue-icon.png"), Qt::blue);
    const QString entry = dir.filePath(QStringLiteral("app.desktop"));
    // The entry names the red picture by its full path, so the first drawing is red.
    writeEntry(entry, red);
    TargetIconCache cache;
    EXPECT_EQ(centre(cache.pixmap(entry)), QColor(Qt::red));
    // Every change keeps the entry's path, so the cache can tell the target is different only from
    // the file itself.
    GetParam().change(entry, blue);
    const QPixmap after = cache.pixmap(entry);
    // NE rather than EQ blue: in the removed and folder cases the new icon is not the blue
    // picture.
    EXPECT_NE(centre(after), QColor(Qt::red));
    // One lookup for the first drawing, one more after the change: 2 in all.
    EXPECT_EQ(cache.lookupCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedTarget,
    testing::Values(TargetChange{"rewrittenInPlace",
                                 [](const QString &entry, const QString &blue) { writeEntry(entry, blue); }},
                    TargetChange{"replacedByRename",
                                 [](const QString &entry, const QString &blue) {
                                     const QString other = entry + QStringLiteral(".new");
                                     writeEntry(other, blue);
                                     // The entry's path now leads to a different file, which was
                                     // written under another name and moved into place in one
                                     // step.
                                     ASSERT_TRUE(std::rename(QFile::encodeName(other).constData(),
                                                             QFile::encodeName(entry).constData()) == 0);
                                 }},
                    TargetChange{"removed", [](const QString &entry,
                                               const QString &) { ASSERT_TRUE(QFile::remove(entry)); }},
                    TargetChange{"becameAFolder",
                                 [](const QString &entry, const QString &) {
                                     ASSERT_TRUE(QFile::remove(entry));
                                     // The file goes first, because mkdir fails where a file
                                     // already stands.
                                     ASSERT_TRUE(QDir().mkdir(entry));
                                 }}),
    [](const testing::TestParamInfo<TargetChange> &info) { return std::string(info.param.what); });

TEST_F(TargetIconCacheTest, AnotherIconThemeDropsTheIcons)
{
    const QString themes = dir.filePath(QStringLiteral("icons"));
    writeTheme(themes, QStringLiteral("tavrinred"), Qt::red);
    writeTheme(themes, QStringLiteral("tavrinblue"), Qt::blue);
    // QIcon's theme name and search paths are process-wide, so they are saved here and put back
    // before the checks run.
    const QString savedTheme = QIcon::themeName();
    const QStringList savedPaths = QIcon::themeSearchPaths();
    // The test themes come first, so they win over any installed theme of the same name.
    QIcon::setThemeSearchPaths(QStringList{themes} + savedPaths);
    QIcon::setThemeName(QStringLiteral("tavrinred"));

    TargetIconCache cache;
    // The target is the temporary folder itself, drawn with the one folder icon each test theme
    // holds.
    const QColor before = centre(cache.pixmap(dir.path()));
    QIcon::setThemeName(QStringLiteral("tavrinblue"));
    const QColor after = centre(cache.pixmap(dir.path()));

    QIcon::setThemeName(savedTheme);
    QIcon::setThemeSearchPaths(savedPaths);
    EXPECT_EQ(before, QColor(Qt::red));
    EXPECT_EQ(after, QColor(Qt::blue));
    // One lookup per theme: the change of name alone dropped the red icon.
    EXPECT_EQ(cache.lookupCount(), 2);
}

TEST_F(TargetIconCacheTest, OtherSearchPathsDropTheIconsAndTheThemeReadForThem)
{
    // One theme name in two places: only the search paths tell them apart.
    const QString red = dir.filePath(QStringLiteral("red"));
    const QString blue = dir.filePath(QStringLiteral("blue"));
    writeTheme(red, QStringLiteral("tavrinsame"), Qt::red);
    writeTheme(blue, QStringLiteral("tavrinsame"), Qt::blue);
    const QString savedTheme = QIcon::themeName();
    const QStringList savedPaths = QIcon::themeSearchPaths();
    QIcon::setThemeName(QStringLiteral("tavrinsame"));

    TargetIconCache cache;
    QIcon::setThemeSearchPaths(QStringList{red} + savedPaths);
    const QColor before = centre(cache.pixmap(dir.path()));
    QIcon::setThemeSearchPaths(QStringList{blue} + savedPaths);
    // Same theme name, other paths: only a cache that notices the paths gives blue here.
    const QColor after = centre(cache.pixmap(dir.path()));

    QIcon::setThemeName(savedTheme);
    QIcon::setThemeSearchPaths(savedPaths);
    EXPECT_EQ(before, QColor(Qt::red));
    EXPECT_EQ(after, QColor(Qt::blue));
}

// On a screen with two physical pixels to a logical one the icon is taken from the theme's
// 64-pixel folder and handed out at 32 x 32 logical pixels, so that it is drawn sharp.
TEST_F(TargetIconCacheTest, AtADevicePixelRatioTheIconComesAtThePhysicalSize)
{
    const QString theme = dir.filePath(QStringLiteral("icons/tavrinsizes"));
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/32x32/places")));
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/64x64/places")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=tavrinsizes\nDirectories=32x32/places,64x64/places\n\n"
                "[32x32/places]\nSize=32\nType=Fixed\n\n[64x64/places]\nSize=64\nType=Fixed\n");
    index.close();
    // Side 32 writes a red folder.png into 32x32/places, side 64 a green one into 64x64/places.
    for (const auto &[side, colour] : {std::pair{32, QColor(Qt::red)}, std::pair{64, QColor(Qt::green)}}) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(theme + QStringLiteral("/%1x%1/places/folder.png").arg(side)));
    }
    const QString savedTheme = QIcon::themeName();
    const QStringList savedPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(QStringList{dir.filePath(QStringLiteral("icons"))} + savedPaths);
    QIcon::setThemeName(QStringLiteral("tavrinsizes"));

    TargetIconCache cache;
    const QPixmap plain = cache.pixmap(dir.path());
    // Set after the first drawing, so the 32-pixel icon already held must not be reused.
    cache.setDevicePixelRatio(2.0);
    const QPixmap sharp = cache.pixmap(dir.path());
    // Read before the theme is restored, so the count covers just the two drawings.
    const qsizetype lookups = cache.lookupCount();

    QIcon::setThemeName(savedTheme);
    QIcon::setThemeSearchPaths(savedPaths);
    EXPECT_EQ(plain.size(), QSize(32, 32));
    EXPECT_EQ(plain.toImage().pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(sharp.size(), QSize(64, 64)) << "physical pixels";
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(32, 32));
    EXPECT_EQ(sharp.toImage().pixelColor(32, 32), QColor(Qt::green)) << "the theme's 64-pixel icon";
    EXPECT_EQ(lookups, 2) << "a new ratio drops the icons made for the old one";
}

TEST_F(TargetIconCacheTest, StaysWithinItsBoundAndClearForgetsEverything)
{
    // Icons of 32 x 32, and at most two targets and two icons held at a time.
    TargetIconCache cache(QSize(32, 32), 2);
    // Four different extensions, hence four new targets of four types, which passes the bound of
    // two twice.
    for (const char *name : {"a.txt", "b.html", "c.csv", "d.jpg"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile(path).open(QIODevice::WriteOnly);
        cache.pixmap(path);
        EXPECT_LE(cache.targetCount(), 2);
        EXPECT_LE(cache.iconCount(), 2);
    }
    cache.clear();
    EXPECT_EQ(cache.targetCount(), 0);
    EXPECT_EQ(cache.iconCount(), 0);
    cache.pixmap(dir.path());
    // Four file lookups plus one for the folder after clear make 5: clear empties the cache but
    // does not reset lookupCount.
    EXPECT_EQ(cache.lookupCount(), 5);
}

} // namespace
} // namespace tavrin
