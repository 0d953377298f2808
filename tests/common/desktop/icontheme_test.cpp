/*
 * Tests the icon theme lookup against a theme tree built in a temporary folder. It covers the
 * order of themes searched, the size rules for Fixed, Scalable and Threshold folders, the unthemed
 * pixmap folder, agreement with Qt's own theme loader, the fallback to Qt when no theme folder
 * exists, and the use or refusal of an icon-theme.cache. Each picture gets a colour derived from
 * its path, so tests that draw icons can tell which file was used.
 */
#include "common/desktop/icontheme.h"

#include "common/desktop/associatedicon.h"

#include "../ui/qapplication_environment.h"
#include "testicontheme.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

namespace tavrin {
namespace {

using test::cachedThemeCache;

// Writes `text` to root/path, making its folders.
void writeFile(const QString &root, const QString &path, const QByteArray &text = "x")
{
    const QString full = root + QLatin1Char('/') + path;
    // Parent folders are made first; a failed ASSERT returns only from this helper.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
    QFile file(full);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A picture file of its own colour at root/path: PNG or SVG by its suffix, `size` pixels wide.
void writePicture(const QString &root, const QString &path, int size)
{
    // The colour comes from the path's hash with the alpha byte forced to 0xFF, so each picture is
    // opaque and two paths rarely share a colour.
    const QColor colour = QColor::fromRgb(qHash(path) | 0xFF000000u);
    if (path.endsWith(QLatin1String(".svg"))) {
        // The SVG is a single rectangle of the picture's colour at the given size, so it draws the
        // same colour as a PNG would.
        writeFile(root, path,
                  QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\">"
                                 "<rect width=\"%1\" height=\"%1\" fill=\"%2\"/></svg>")
                      .arg(size)
                      .arg(colour.name())
                      .toUtf8());
        return;
    }
    // The empty write only makes the folders; QImage::save then overwrites the file, choosing PNG
    // from the suffix.
    writeFile(root, path, QByteArray()); // makes the folders
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(root + QLatin1Char('/') + path));
}

// The themes of the tests: "child" inherits "parent"; "spare" is given as the fallback theme; all
// fall back on "hicolor". "child" also has a folder without an index in another search path, which
// comes first.
class IconThemeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The Directories order (16, 32, 48, scalable, 24) decides ties between equally near
        // folders. The 24 px folder has a Threshold of 3, so it covers 21 to 27 px. The unlisted
        // section is not named in Directories and must never be searched.
        writeFile(root, QStringLiteral("child/index.theme"),
                  "[Icon Theme]\nName=Child\nComment=A child\nInherits=parent\n"
                  "Directories=16x16/apps,32x32/apps,48x48/apps,scalable/apps,24x24/apps\n\n"
                  "[16x16/apps]\nSize=16\nType=Fixed\n\n"
                  "[32x32/apps]\nContext=Applications\nSize=32\nType=Fixed\n\n"
                  "[48x48/apps]\nSize=48\nType=Fixed\n\n"
                  "[scalable/apps]\nSize=64\nMinSize=56\nMaxSize=256\nType=Scalable\n\n"
                  "[24x24/apps]\nSize=24\nThreshold=3\n\n"
                  "# not listed above\n[unlisted/apps]\nSize=32\nType=Fixed\n");
        // nearest exists only at 16 and 48 px, scaled at 16 and as the scalable SVG, threshold at
        // 24 and 48, and both as PNG and SVG in the same folder.
        for (const auto &[path, size] :
             std::initializer_list<std::pair<const char *, int>>{{"16x16/apps/exact.png", 16},
                                                                 {"32x32/apps/exact.png", 32},
                                                                 {"48x48/apps/exact.png", 48},
                                                                 {"16x16/apps/nearest.png", 16},
                                                                 {"48x48/apps/nearest.png", 48},
                                                                 {"16x16/apps/scaled.png", 16},
                                                                 {"scalable/apps/scaled.svg", 64},
                                                                 {"24x24/apps/threshold.png", 24},
                                                                 {"48x48/apps/threshold.png", 48},
                                                                 {"32x32/apps/both.svg", 32},
                                                                 {"32x32/apps/both.png", 32},
                                                                 {"32x32/apps/vector.svg", 32},
                                                                 {"unlisted/apps/hidden.png", 32}})
            writePicture(root, QStringLiteral("child/") + QLatin1String(path), size);
        // The second search path holds a child folder without an index.theme; the lookup must
        // still find second.png there.
        writePicture(second, QStringLiteral("child/32x32/apps/second.png"), 32);
        // The unthemed folder holds loose.xpm and an exact.png, the latter to show that themed
        // results are preferred.
        writeFile(dir.path(), QStringLiteral("pixmaps/loose.xpm"));
        writeFile(dir.path(), QStringLiteral("pixmaps/exact.png"));

        // parent, spare and hicolor share one 32 px Fixed folder.
        const QByteArray oneDirectory = "Directories=32x32/apps\n[32x32/apps]\nSize=32\nType=Fixed\n";
        writeFile(root, QStringLiteral("parent/index.theme"), "[Icon Theme]\nName=Parent\n" + oneDirectory);
        writeFile(root, QStringLiteral("spare/index.theme"), "[Icon Theme]\n" + oneDirectory);
        writeFile(root, QStringLiteral("hicolor/index.theme"), "[Icon Theme]\n" + oneDirectory);
        for (const char *path : {"parent/32x32/apps/parentonly.png", "parent/32x32/apps/exact.png",
                                 "spare/32x32/apps/spareonly.png", "spare/32x32/apps/common.png",
                                 "hicolor/32x32/apps/hicoloronly.png", "hicolor/32x32/apps/common.png"})
            writePicture(root, QLatin1String(path), 32);
    }

    IconThemeSettings settings(const QString &theme = QStringLiteral("child")) const
    {
        // Builds the settings from the theme name, the search paths with the index-less one first,
        // the fallback theme "spare" and the pixmaps folder.
        return {theme, {second, root}, QStringLiteral("spare"), {dir.filePath(QStringLiteral("pixmaps"))}};
    }

    QTemporaryDir dir;
    // root and second are built from dir, so dir must stay declared before them; members are
    // initialised in declaration order.
    const QString root = dir.filePath(QStringLiteral("icons"));
    const QString second = dir.filePath(QStringLiteral("more"));
};

TEST_F(IconThemeTest, SearchesTheThemeWhatItInheritsTheFallbackAndHicolor)
{
    const IconTheme theme(settings());
    EXPECT_TRUE(theme.hasThemeFolder());
    // child first, then parent from its Inherits line, then the fallback spare, and hicolor last.
    EXPECT_EQ(theme.themeNames(), (QStringList{QStringLiteral("child"), QStringLiteral("parent"),
                                               QStringLiteral("spare"), QStringLiteral("hicolor")}));

    // An unknown theme in an empty search path has no theme folder, and every lookup in it is
    // empty.
    const IconTheme none({QStringLiteral("nosuchtheme"), {dir.filePath(QStringLiteral("empty"))}, QString()});
    EXPECT_FALSE(none.hasThemeFolder());
    EXPECT_TRUE(none.iconPath({QStringLiteral("exact")}, 32).isEmpty());
}

struct LookupCase {
    const char *what;
    QStringList names;
    int size;
    const char *expected; // below `root`; "second:" below the other search path, "pixmaps:" in the
                          // unthemed folder; empty for none
};

class IconThemeLookup : public IconThemeTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(IconThemeLookup, FindsTheFileTheThemeRulesPick)
{
    const IconTheme theme(settings());
    const QString expected = QString::fromLatin1(GetParam().expected);
    QString want;
    // mid(7) drops the seven characters of "second:", and mid(8) below drops the eight of
    // "pixmaps:".
    if (expected.startsWith(QLatin1String("second:")))
        want = second + QLatin1Char('/') + expected.mid(7);
    else if (expected.startsWith(QLatin1String("pixmaps:")))
        want = dir.filePath(QStringLiteral("pixmaps/")) + expected.mid(8);
    else if (!expected.isEmpty())
        want = root + QLatin1Char('/') + expected;
    // Beyond sizes, the cases check these rules: PNG is taken before SVG in one folder; unlisted
    // folders are skipped; the theme comes before what it inherits, then the fallback, then
    // hicolor, then the unthemed folder; the first name found anywhere wins over later names;
    // empty names are skipped; names holding a path or ".." find nothing.
    EXPECT_EQ(theme.iconPath(GetParam().names, GetParam().size), want);
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result << QString::fromLatin1(name);
    return result;
}

// Size arithmetic: at 40 px, 48 is 8 away and 16 is 24, so 48 wins; at 20 px, 16 is 4 away. At 32
// px, 16 and 48 are both 16 away, and the first listed folder, 16, wins. Scalable covers 56 to
// 256: at 300 it is 44 away against 284 for 16 px, so the SVG wins; at 20 it is 36 away against 4,
// so the 16 px PNG wins. Threshold: 27 is inside 21 to 27; at 32, 24 is 8 away and 48 is 16; at
// 44, 48 is only 4 away.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconThemeLookup,
    testing::Values(
        LookupCase{"exactSize", names({"exact"}), 32, "child/32x32/apps/exact.png"},
        LookupCase{"exactOtherSize", names({"exact"}), 48, "child/48x48/apps/exact.png"},
        LookupCase{"nearestLarger", names({"nearest"}), 40, "child/48x48/apps/nearest.png"},
        LookupCase{"nearestSmaller", names({"nearest"}), 20, "child/16x16/apps/nearest.png"},
        LookupCase{"equallyNearFirstListed", names({"nearest"}), 32, "child/16x16/apps/nearest.png"},
        LookupCase{"scalableRange", names({"scaled"}), 100, "child/scalable/apps/scaled.svg"},
        LookupCase{"scalableNearestAboveRange", names({"scaled"}), 300, "child/scalable/apps/scaled.svg"},
        LookupCase{"scalableFartherThanFixed", names({"scaled"}), 20, "child/16x16/apps/scaled.png"},
        LookupCase{"thresholdRange", names({"threshold"}), 27, "child/24x24/apps/threshold.png"},
        LookupCase{"thresholdNearest", names({"threshold"}), 32, "child/24x24/apps/threshold.png"},
        LookupCase{"beyondThreshold", names({"threshold"}), 44, "child/48x48/apps/threshold.png"},
        LookupCase{"pngBeforeSvg", names({"both"}), 32, "child/32x32/apps/both.png"},
        LookupCase{"svgAlone", names({"vector"}), 32, "child/32x32/apps/vector.svg"},
        LookupCase{"unlistedDirectory", names({"hidden"}), 32, ""},
        LookupCase{"secondSearchPath", names({"second"}), 32, "second:child/32x32/apps/second.png"},
        LookupCase{"childBeforeParent", names({"exact"}), 32, "child/32x32/apps/exact.png"},
        LookupCase{"inherited", names({"parentonly"}), 32, "parent/32x32/apps/parentonly.png"},
        LookupCase{"fallbackTheme", names({"spareonly"}), 32, "spare/32x32/apps/spareonly.png"},
        LookupCase{"fallbackBeforeHicolor", names({"common"}), 32, "spare/32x32/apps/common.png"},
        LookupCase{"hicolor", names({"hicoloronly"}), 32, "hicolor/32x32/apps/hicoloronly.png"},
        LookupCase{"unthemedFolder", names({"loose"}), 32, "pixmaps:loose.xpm"},
        LookupCase{"themesBeforeUnthemedFolder", names({"exact"}), 16, "child/16x16/apps/exact.png"},
        LookupCase{"firstNameWins", names({"hicoloronly", "exact"}), 32,
                   "hicolor/32x32/apps/hicoloronly.png"},
        LookupCase{"laterNameWhenFirstMissing", names({"nothing", "", "exact"}), 32,
                   "child/32x32/apps/exact.png"},
        LookupCase{"missingEverywhere", names({"nothing", "nowhere"}), 32, ""},
        LookupCase{"pathsAreNoNames", names({"../parent/32x32/apps/parentonly", ".."}), 32, ""}),
    [](const testing::TestParamInfo<LookupCase> &info) { return std::string(info.param.what); });

TEST_F(IconThemeTest, InheritanceLoopsEndAndHicolorNeedNotBeInstalled)
{
    // loop inherits loop2 and itself, and loop2 inherits loop again; each theme must be listed
    // only once.
    writeFile(root, QStringLiteral("loop/index.theme"),
              "[Icon Theme]\nInherits=loop2,loop\nDirectories=32x32\n[32x32]\nSize=32\nType=Fixed\n");
    writeFile(root, QStringLiteral("loop2/index.theme"), "[Icon Theme]\nInherits=loop\n");
    // With hicolor removed it drops out of the theme list instead of being added unconditionally.
    QDir(root + QStringLiteral("/hicolor")).removeRecursively();
    const IconTheme theme({QStringLiteral("loop"), {root}, QString()});
    EXPECT_EQ(theme.themeNames(), (QStringList{QStringLiteral("loop"), QStringLiteral("loop2")}));
    // The loop themes' 32 px folder holds no files, so nothing is found.
    EXPECT_TRUE(theme.iconPath({QStringLiteral("exact")}, 32).isEmpty());
}

// Our pick draws what Qt's own theme loader draws, for the names where the theme rules leave no
// choice to taste (Qt takes the larger of two equally near sizes, the rules the first listed).
TEST_F(IconThemeTest, DrawsTheSameAsQtsThemeLoader)
{
    // Qt's theme settings are process-wide; they are saved here and restored after the loop.
    const QString savedTheme = QIcon::themeName();
    const QString savedFallback = QIcon::fallbackThemeName();
    const QStringList savedPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({second, root});
    QIcon::setThemeName(QStringLiteral("child"));
    QIcon::setFallbackThemeName(QStringLiteral("spare"));
    // The settings are read back from Qt after being set, so both loaders search the same tree.
    const IconTheme theme(currentIconThemeSettings());
    for (const char *name : {"exact", "scaled", "threshold", "both", "vector", "second", "parentonly",
                             "spareonly", "common", "hicoloronly"}) {
        SCOPED_TRACE(name);
        const QString file = theme.iconPath({QLatin1String(name)}, 32);
        ASSERT_FALSE(file.isEmpty());
        // Both images are converted to ARGB32, so they compare pixel by pixel whatever format each
        // loader produced.
        const QImage ours = QIcon(file).pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage qts =
            QIcon::fromTheme(QLatin1String(name)).pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_FALSE(ours.isNull());
        EXPECT_EQ(ours, qts);
    }
    QIcon::setThemeName(savedTheme);
    QIcon::setFallbackThemeName(savedFallback);
    QIcon::setThemeSearchPaths(savedPaths);
}

TEST_F(IconThemeTest, LookupIconAsksQtOnlyWhenNoThemeFolderIsFound)
{
    const QString savedTheme = QIcon::themeName();
    const QStringList savedPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({root});
    QIcon::setThemeName(QStringLiteral("child"));
    // The lookup carries two names; "nothing" exists nowhere, so both paths must go on to "exact".
    const IconLookup lookup{{}, {QStringLiteral("nothing"), QStringLiteral("exact")}};
    const IconTheme none({QStringLiteral("nosuchtheme"), {dir.filePath(QStringLiteral("empty"))}, QString()});
    const IconTheme ours(settings(QStringLiteral("parent")));
    // none has no theme folder, so the icon comes from Qt's loader using its "child" theme; ours
    // searches its own "parent" theme, whose exact.png has a different colour.
    const QImage fromQt = lookupIcon(lookup, none, 32).pixmap(32).toImage();
    const QImage fromOurs = lookupIcon(lookup, ours, 32).pixmap(32).toImage();
    // With a theme folder present and no match, Qt is not asked, so the icon is null.
    const QImage missing = lookupIcon({{}, {QStringLiteral("nothing")}}, ours, 32).pixmap(32).toImage();
    // The globals are restored before the checks, while the images are already taken.
    QIcon::setThemeName(savedTheme);
    QIcon::setThemeSearchPaths(savedPaths);

    const auto colourOf = [this](const char *path) {
        return QImage(root + QLatin1Char('/') + QLatin1String(path)).pixelColor(16, 16);
    };
    EXPECT_EQ(fromQt.pixelColor(16, 16), colourOf("child/32x32/apps/exact.png"));
    EXPECT_EQ(fromOurs.pixelColor(16, 16), colourOf("parent/32x32/apps/exact.png"));
    EXPECT_TRUE(missing.isNull());
}

class DamagedCache : public IconThemeTest, public testing::WithParamInterface<test::CacheDamage> {
protected:
    // Writes the "cached" theme with `cache` as its icon-theme.cache, its time `age` seconds from
    // its folder's, and the icon found at 32 px.
    QString lookupWithCache(const QByteArray &cache, int age)
    {
        // The picture files here are just bytes; only the chosen path is compared, never drawn.
        writeFile(root, QStringLiteral("cached/index.theme"),
                  "[Icon Theme]\nDirectories=16x16/apps,32x32/apps\n"
                  "[16x16/apps]\nSize=16\nType=Fixed\n[32x32/apps]\nSize=32\nType=Fixed\n");
        writeFile(root, QStringLiteral("cached/16x16/apps/icon.png"));
        writeFile(root, QStringLiteral("cached/32x32/apps/icon.png"));
        const QString folder = root + QStringLiteral("/cached");
        QFile file(folder + QStringLiteral("/icon-theme.cache"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(cache);
        EXPECT_TRUE(file.flush()); // before the time is set, or the write would set it again
        // The cache's time is set `age` seconds from the folder's modification time: 0 makes it
        // current, a negative age makes it older than the folder.
        EXPECT_TRUE(file.setFileTime(QFileInfo(folder).lastModified().addSecs(age),
                                     QFileDevice::FileModificationTime));
        file.close();
        const IconTheme theme({QStringLiteral("cached"), {root}, QString()});
        // Returns the found path relative to the cached folder; mid(size + 1) drops the folder and
        // its slash.
        return theme.iconPath({QStringLiteral("icon")}, 32).mid(folder.size() + 1);
    }
};

TEST_F(DamagedCache, AValidCacheIsReadAndAStaleOneIgnored)
{
    // The files alone would give the exact 32 px folder, so the 16 px answer shows that the valid
    // cache was used; when the cache is 60 seconds older than the folder, the files decide.
    EXPECT_EQ(lookupWithCache(cachedThemeCache().bytes, 0), QStringLiteral("16x16/apps/icon.png"));
    EXPECT_EQ(lookupWithCache(cachedThemeCache().bytes, -60), QStringLiteral("32x32/apps/icon.png"));
}

TEST_P(DamagedCache, IsNotUsedAndTheFilesAreLookedAt)
{
    // Each damage is applied to a fresh copy of the valid cache; the lookup must then ignore the
    // cache and give the 32 px file.
    test::IconCacheFile file = cachedThemeCache();
    GetParam().apply(file);
    EXPECT_EQ(lookupWithCache(file.bytes, 0), QStringLiteral("32x32/apps/icon.png"));
}

// Each instance is named by its damage's own description.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedCache, testing::ValuesIn(test::cacheDamages),
                         [](const testing::TestParamInfo<test::CacheDamage> &info) {
                             return std::string(info.param.what);
                         });

} // namespace
} // namespace tavrin
