// What the desk window keeps between drawings (the targets' icons, the decoded background picture)
// never shows a stale picture; the start-up draws only the desk it ends on; tavrindeskdef.DAT is
// written only when its content changes, and always when the window closes.
#include "deskfixture.h"

#include "../../common/desktop/testicontheme.h"

#include "common/platform/filestamp.h"
#include "common/settings/settingsstream.h"
#include "desk/store/desktable.h"
#include "desk/window/deskwidgets.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>

#include <cstdio>

namespace tavrin::test {
namespace {

// Helpers that write pictures and desktop entries into the program folder and read back the
// colours the window drew.
class DeskCaches : public DeskFixture {
protected:
    // Writes a 32 x 32 BMP of one colour; the same name gives the same path, so a second call
    // overwrites it.
    QString picture(const QString &name, const QColor &colour)
    {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = programFile(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    // Puts a new file in place of `path` the way editors and installers do: written beside it,
    // then renamed over it.
    static void replaceFile(const QString &path, const QByteArray &content)
    {
        // Writing beside the target and renaming it over leaves the path naming another file, the
        // case a cached picture must notice.
        QFile file(path + QStringLiteral(".new"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // std::rename returns 0 on success; anything else stops the test.
        ASSERT_EQ(
            std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()),
            0);
    }
    // A minimal desktop entry whose Icon key names a picture file by its path.
    static QByteArray entryText(const QString &icon)
    {
        return "[Desktop Entry]\nName=App\nIcon=" + icon.toUtf8() + "\n";
    }
    // The centre pixel, 16,16, tells which of the single-colour pictures the icon was drawn from.
    static QColor iconCentre(DeskIcon *icon) { return icon->grab().toImage().pixelColor(16, 16); }
    QColor windowPixel(QPoint at) const { return window->grab().toImage().pixelColor(at); }
    // Slot 1 from shownSlots, at 100,88, pointed at the given path.
    std::vector<SlotSeed> oneSlot(const QString &path) const
    {
        std::vector<SlotSeed> slots = shownSlots(1);
        slots[0].path = path;
        return slots;
    }
};

TEST_F(DeskCaches, AChangedTargetShowsItsNewIcon)
{
    const QString entry = programFile(QStringLiteral("app.desktop"));
    const QString red = picture(QStringLiteral("red.bmp"), Qt::red);
    const QString blue = picture(QStringLiteral("blue.bmp"), Qt::blue);
    // The entry is written by replaceFile too, so both versions reach the disk the same way.
    replaceFile(entry, entryText(red));
    addDesk(QStringLiteral("online"), {}, oneSlot(entry));
    createWindow();
    ASSERT_EQ(iconCentre(window->Image(1)), QColor(Qt::red));

    replaceFile(entry, entryText(blue));
    // Drawn again directly; the icon must be read anew and not taken from what was cached with
    // red.
    window->DrawCurrentDesk();
    EXPECT_EQ(iconCentre(window->Image(1)), QColor(Qt::blue));
}

TEST_F(DeskCaches, AReplacedPictureFileIsDrawnAnew)
{
    const QString back = picture(QStringLiteral("back.bmp"), Qt::red);
    addDesk(QStringLiteral("online"), {{QStringLiteral("image"), back}});
    createWindow();
    // 5,5 lies on the background picture, away from any icon, as this desk has no slots.
    ASSERT_EQ(windowPixel(QPoint(5, 5)), QColor(Qt::red));

    const QString blue = picture(QStringLiteral("blue.bmp"), Qt::blue);
    QFile blueFile(blue);
    ASSERT_TRUE(blueFile.open(QIODevice::ReadOnly));
    replaceFile(back, blueFile.readAll()); // same size, same folder entry, another file
    window->DrawCurrentDesk();
    EXPECT_EQ(windowPixel(QPoint(5, 5)), QColor(Qt::blue));
    // The replaced file must decode without an error box.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DeskCaches, AnotherIconThemeIsDrawnWithItsOwnIcons)
{
    const QString themes = programFile(QStringLiteral("icons"));
    writeTheme(themes, QStringLiteral("tavrindeskred"), Qt::red);
    writeTheme(themes, QStringLiteral("tavrindeskblue"), Qt::blue);
    // The global theme settings are saved, then restored before the checks, so a failing check
    // cannot leave them changed for later tests.
    const QString savedTheme = QIcon::themeName();
    const QStringList savedPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(QStringList{themes} + savedPaths);
    QIcon::setThemeName(QStringLiteral("tavrindeskred"));

    // The slot's target is a folder, so its icon comes from the theme and changes with it.
    addDesk(QStringLiteral("online"), {}, oneSlot(dir.path()));
    createWindow();
    const QColor before = iconCentre(window->Image(1));
    QIcon::setThemeName(QStringLiteral("tavrindeskblue"));
    window->DrawCurrentDesk();
    const QColor after = iconCentre(window->Image(1));

    QIcon::setThemeName(savedTheme);
    QIcon::setThemeSearchPaths(savedPaths);
    EXPECT_EQ(before, QColor(Qt::red));
    EXPECT_EQ(after, QColor(Qt::blue));
}

TEST_F(DeskCaches, AfterADisplayChangeThePictureCoversTheNewSizeAndTheIconsStay)
{
    const QString back = picture(QStringLiteral("back.bmp"), Qt::red);
    addDesk(QStringLiteral("online"), {{QStringLiteral("image"), back}}, oneSlot(dir.path()));
    createWindow();
    // A first grab draws the picture at the old size, so the later draw must not reuse that
    // drawing.
    window->grab();
    const QSize larger = window->size() + QSize(300, 200);
    // The window ends 36 rows shorter than the size passed in, as the ASSERT checks.
    window->DisplayChange(QSize(larger.width(), larger.height() + 36));
    ASSERT_EQ(window->size(), larger);
    window->DrawCurrentDesk();
    // The bottom-right corner of the larger window shows that the stretched picture covers the new
    // size.
    EXPECT_EQ(windowPixel(QPoint(larger.width() - 5, larger.height() - 5)), QColor(Qt::red));
    EXPECT_EQ(windowPixel(QPoint(5, 5)), QColor(Qt::red));
    EXPECT_TRUE(window->Image(1)->hasPicture()) << "the folder icon is made again for the new screen";
}

TEST_F(DeskCaches, TheStartUpDrawsOnlyTheDeskItEndsOn)
{
    // The first and the last desk in table order are passed at start-up on the way to "online";
    // a drawing of either would report its bad colour.
    addDesk(QStringLiteral("first"), {{QStringLiteral("color"), QStringLiteral("no colour")}});
    // clGreen is checked below as QColor(0, 128, 0).
    addDesk(QStringLiteral("online"), {{QStringLiteral("color"), QStringLiteral("clGreen")}}, shownSlots(2));
    addDesk(QStringLiteral("last"), {{QStringLiteral("color"), QStringLiteral("no colour")}});
    // The table is closed and FormCreate runs the whole start-up, which walks the table to the
    // default desk.
    app->table().close();
    window = std::make_unique<Formmain>(*app);
    window->FormCreate();
    // DBEdit2 holds the name of the desk the start-up ended on.
    EXPECT_EQ(window->DBEdit2, QStringLiteral("online"));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_FALSE(window->Image(1)->isHidden());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // After the start-up every desk change draws again.
    showDesk(QStringLiteral("last"));
    // After the start-up, moving to "last" draws it, and its bad colour gives exactly one error
    // box.
    EXPECT_EQ(errors.size(), 1);
}

// The start-up decodes the picture of the desk it will end on ahead, while it builds the menus.
struct StartPicture {
    const char *what;
    const char *defaultDesk; // in tavrindeskdef.DAT
    QColor shown;
};

class StartUpPicture : public DeskCaches, public testing::WithParamInterface<StartPicture> {};

TEST_P(StartUpPicture, IsThePictureOfTheDeskTheStartUpEndsOn)
{
    // Each desk gets its own single-colour picture, stretched, so one pixel shows which picture
    // the start-up decoded.
    const std::pair<const char *, QColor> desks[] = {{"first", Qt::red}, {"online", Qt::green}, {"last", Qt::blue}};
    for (const auto &[name, colour] : desks)
        addDesk(QString::fromLatin1(name),
                {{QStringLiteral("image"), picture(QString::fromLatin1(name) + QStringLiteral(".bmp"), colour)},
                 {QStringLiteral("bildstretch"), QStringLiteral("true")}});
    // "ONLINE" in capitals still yields online's green, so the name matches regardless of case;
    // "gone" names no desk and the start-up ends on the last, blue.
    ASSERT_TRUE(writeSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT")), SettingsEdit::DefaultDesk,
                                    QString::fromLatin1(GetParam().defaultDesk)));
    app->table().close();
    window = std::make_unique<Formmain>(*app);
    window->FormCreate();
    // 400,300 lies inside the window and away from any icon.
    EXPECT_EQ(windowPixel(QPoint(400, 300)), GetParam().shown);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desks, StartUpPicture,
                         testing::Values(StartPicture{"theDefaultDesk", "ONLINE", Qt::green},
                                         StartPicture{"theLastDeskWithoutIt", "gone", Qt::blue}),
                         [](const auto &info) { return std::string(info.param.what); });

// What happens to tavrindeskdef.DAT ("online" on disk) between the start-up and a desk change.
struct DefaultDeskWrite {
    const char *what;
    const char *defaultDesk; // Editdefaultdesk before the desk change
    bool removeFile;         // the file removed by someone else before the desk change
    bool written;            // the desk change writes the file
};

class DefaultDeskFile : public DeskCaches, public testing::WithParamInterface<DefaultDeskWrite> {
protected:
    QString file() const { return programFile(QStringLiteral("tavrindeskdef.DAT")); }
};

TEST_P(DefaultDeskFile, IsWrittenOnlyWhenItsContentChangesAndAlwaysOnClose)
{
    // Starts with "online" on disk, the same name the start-up lands on.
    ASSERT_TRUE(writeSettingsStream(file(), SettingsEdit::DefaultDesk, QStringLiteral("online")));
    const FileStamp before = fileStamp(file());
    addDesk(QStringLiteral("Arbeit"));
    addDesk(QStringLiteral("online"));
    addDesk(QStringLiteral("Spiele"));
    app->table().close();
    window = std::make_unique<Formmain>(*app);
    window->FormCreate();
    // Equal stamps mean the file was not written at all.
    EXPECT_EQ(fileStamp(file()), before) << "the start-up changed nothing to write";

    // The unchanged row keeps "online" and expects no write; a different name or a removed file
    // must be written.
    app->Editdefaultdesk = QString::fromUtf8(GetParam().defaultDesk);
    if (GetParam().removeFile)
        ASSERT_TRUE(QFile::remove(file()));
    // Taken after any removal, so the stamp of a missing file differs from one written again.
    const FileStamp unchanged = fileStamp(file());
    showDesk(QStringLiteral("Spiele"));
    EXPECT_EQ(fileStamp(file()) != unchanged, GetParam().written);
    EXPECT_EQ(readSettingsStream(file()), QString::fromUtf8(GetParam().defaultDesk));

    const FileStamp open = fileStamp(file());
    // Closing writes even when nothing changed.
    window->close();
    EXPECT_NE(fileStamp(file()), open) << "closing writes the file anew";
    EXPECT_EQ(readSettingsStream(file()), QString::fromUtf8(GetParam().defaultDesk));
}

INSTANTIATE_TEST_SUITE_P(Writes, DefaultDeskFile,
                         testing::Values(DefaultDeskWrite{"unchanged", "online", false, false},
                                         DefaultDeskWrite{"otherDefaultDesk", "Arbeit", false, true},
                                         DefaultDeskWrite{"fileRemoved", "online", true, true}),
                         [](const testing::TestParamInfo<DefaultDeskWrite> &info) {
                             // The row's what names each instantiated test.
                             return std::string(info.param.what);
                         });

} // namespace
} // namespace tavrin::test
