// The background window: picture page, stretch flag, colours and their texts, unloadable pictures.
#include "desksfixture.h"

#include "desk/desks/formback.h"
#include "desk/desks/formstart.h"
#include "desk/store/desktable.h"
#include "desk/window/deskwidgets.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tavrin::test {
namespace {

// Adds an 8×6 red bitmap to the program folder, which the picture tests use as a desk picture.
class Background : public DesksFixture {
protected:
    void SetUp() override
    {
        DesksFixture::SetUp();
        QImage picture(8, 6, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // Saving can fail, and the ASSERT then stops the test before any desk is added.
        ASSERT_TRUE(picture.save(programFile(QStringLiteral("red.bmp"))));
    }
    // Opens the window from the settings window for the current desk and hands it to `work`.
    void withWindow(const std::function<void(Formback &)> &work)
    {
        // Clicking btnhintergrund might open no modal window, and then the callback, with all its
        // expectations, would never run. The flag makes that case fail.
        bool ran = false;
        onModal([&](QDialog &dialog) {
            // A reference dynamic_cast throws std::bad_cast if the modal window is not the
            // background window.
            auto &form = dynamic_cast<Formback &>(dialog);
            ran = true;
            work(form);
        });
        QTest::mouseClick(windows->formstart().btnhintergrund, Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
    void addNewStyleDesk(const QString &name, const std::map<QString, QString> &fields = {})
    {
        // New-style defaults: teal background, white caption, no stretch. Entries in `fields`
        // override them or add columns such as "image".
        std::map<QString, QString> all{{QStringLiteral("color"), QStringLiteral("clteal")},
                                       {QStringLiteral("labelcolor"), QStringLiteral("clwhite")},
                                       {QStringLiteral("bildstretch"), QStringLiteral("false")}};
        for (const auto &[column, text] : fields)
            all[column] = text;
        addDesk(name, all);
    }
};

TEST_F(Background, ANewDeskOpensWithNoPictureTealAndWhite)
{
    addNewStyleDesk(QStringLiteral("Neu"));
    createWindows();
    withWindow([&](Formback &form) {
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetbild);
        EXPECT_TRUE(form.checkboxkeinbild->isChecked());
        EXPECT_FALSE(form.Button1->isEnabled());
        EXPECT_FALSE(form.CheckBoxstretch->isChecked());
        EXPECT_FALSE(form.Button2->isEnabled());
        EXPECT_FALSE(form.Buttonokcolor->isEnabled());
        // The numeric colours are kept in blue-green-red byte order: teal is #008080 in the style
        // sheet but 0x808000 here.
        EXPECT_EQ(form.backgroundColour(), 0x808000u);
        EXPECT_EQ(form.captionColour(), 0xFFFFFFu);
        EXPECT_TRUE(form.Paneltext->styleSheet().contains(QStringLiteral("#008080")));
        EXPECT_TRUE(form.Paneltext->styleSheet().contains(QStringLiteral("#ffffff")));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The database field and the desk picture change on each click of the checkbox, before any OK
// button is pressed.
TEST_F(Background, TheStretchFlagIsStoredAtOnce)
{
    addNewStyleDesk(QStringLiteral("Neu"), {{QStringLiteral("image"), programFile(QStringLiteral("red.bmp"))}});
    createWindows();
    withWindow([&](Formback &form) {
        QTest::mouseClick(form.CheckBoxstretch, Qt::LeftButton);
        EXPECT_EQ(field(QStringLiteral("Neu"), QStringLiteral("bildstretch")), QStringLiteral("true"));
        EXPECT_TRUE(window->Imageback->stretch());
        QTest::mouseClick(form.CheckBoxstretch, Qt::LeftButton);
        EXPECT_EQ(field(QStringLiteral("Neu"), QStringLiteral("bildstretch")), QStringLiteral("false"));
    });
}

struct ColourCase {
    const char *label;
    // std::nullopt means the dialog is cancelled and that colour stays as it was.
    std::optional<QColor> background; // chosen in the background colour dialog, or cancelled
    std::optional<QColor> caption;
    QString color;      // stored afterwards
    QString labelcolor; // stored afterwards
};

class Colours : public Background, public testing::WithParamInterface<ColourCase> {};

TEST_P(Colours, AreStoredAsNamesOrDollarHex)
{
    const ColourCase &c = GetParam();
    addNewStyleDesk(QStringLiteral("Neu"));
    createWindows();
    // The first answer goes to the background colour dialog and the second to the caption colour
    // dialog, in the order of the clicks below.
    dialogs.colours = {c.background, c.caption};
    withWindow([&](Formback &form) {
        form.PageControl1->setCurrentWidget(form.TabSheetcolor);
        QTest::mouseClick(form.Buttonhinter, Qt::LeftButton);
        QTest::mouseClick(form.Buttontext, Qt::LeftButton);
        // The OK button starts disabled for a new desk (see the first test) and is expected to be
        // enabled by the colour clicks.
        ASSERT_TRUE(form.Buttonokcolor->isEnabled());
        QTest::mouseClick(form.Buttonokcolor, Qt::LeftButton);
    });
    EXPECT_EQ(field(QStringLiteral("Neu"), QStringLiteral("color")), c.color);
    EXPECT_EQ(field(QStringLiteral("Neu"), QStringLiteral("labelcolor")), c.labelcolor);
    // The background dialog opens with black, the caption dialog with the caption colour.
    ASSERT_EQ(dialogs.initialColours.size(), 2u);
    // The background dialog opens with black even though the desk is teal, while the caption
    // dialog opens with the desk's white.
    EXPECT_EQ(dialogs.initialColours[0], QColor(Qt::black));
    EXPECT_EQ(dialogs.initialColours[1], QColor(Qt::white));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Named colours are stored as names, with their case changed from "clteal" to "clTeal". Orange
// (255,128,0) has no name and is stored as "$" plus eight hex digits in blue-green-red order: 00,
// then blue 00, green 80, red FF.
INSTANTIATE_TEST_SUITE_P(
    Texts, Colours,
    testing::Values(ColourCase{"onlyTheCaptionColour", std::nullopt, QColor(255, 0, 0), "clTeal", "clRed"},
                    ColourCase{"pureOrange", QColor(255, 128, 0), std::nullopt, "$000080FF", "clWhite"},
                    ColourCase{"namedBoth", QColor(0, 0, 128), QColor(255, 255, 0), "clNavy", "clYellow"}),
    [](const auto &info) { return std::string(info.param.label); });

// Calls the click slots directly instead of clicking, and checks that the stored colour is also
// painted as the desk window's background.
TEST_F(Background, DrawsTheStoredColoursOnTheDeskWindow)
{
    addNewStyleDesk(QStringLiteral("Neu"));
    createWindows();
    dialogs.colours = {QColor(255, 128, 0)};
    withWindow([&](Formback &form) {
        form.ButtonhinterClick();
        form.ButtonokcolorClick();
    });
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 128, 0));
}

struct PictureCase {
    const char *label;
    bool uncheckNoPicture;
    std::optional<QString> chosen; // relative to the program folder
    bool checkNoPictureAgain;
    QString stored;                // relative to the program folder; empty for none
};

class PicturePage : public Background, public testing::WithParamInterface<PictureCase> {};

TEST_P(PicturePage, StoresThePictureChosenOrNone)
{
    const PictureCase &c = GetParam();
    addNewStyleDesk(QStringLiteral("Neu"));
    createWindows();
    // With nothing queued, the picture dialog is cancelled.
    if (c.chosen)
        dialogs.files = {programFile(*c.chosen)};
    withWindow([&](Formback &form) {
        if (c.uncheckNoPicture)
            QTest::mouseClick(form.checkboxkeinbild, Qt::LeftButton);
        // Button1 is disabled while "no picture" is checked, so it is only clicked once the case
        // has unchecked it.
        if (form.Button1->isEnabled())
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        if (c.checkNoPictureAgain)
            QTest::mouseClick(form.checkboxkeinbild, Qt::LeftButton);
        // A failed ASSERT here returns only from the lambda; withWindow still closes the dialog.
        ASSERT_TRUE(form.Button2->isEnabled());
        QTest::mouseClick(form.Button2, Qt::LeftButton);
    });
    // The image field holds the full path in the program folder, or is empty when no picture was
    // kept.
    EXPECT_EQ(field(QStringLiteral("Neu"), QStringLiteral("image")),
              c.stored.isEmpty() ? QString() : programFile(c.stored));
    EXPECT_EQ(window->Imageback->hasPicture(), !c.stored.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PicturePage,
    testing::Values(PictureCase{"chosen", true, QStringLiteral("red.bmp"), false, QStringLiteral("red.bmp")},
                    PictureCase{"uncheckedButNoneChosen", true, std::nullopt, false, QString()},
                    PictureCase{"chosenThenNoPictureAgain", true, QStringLiteral("red.bmp"), true, QString()}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(Background, ThePictureDialogOffersExactlyTheFormatsTheDeskDraws)
{
    addNewStyleDesk(QStringLiteral("Neu"));
    createWindows();
    withWindow([&](Formback &form) {
        QTest::mouseClick(form.checkboxkeinbild, Qt::LeftButton);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    // One filter for one opened dialog; the test requires exactly this extension list.
    EXPECT_EQ(dialogs.filters,
              QStringList{"Bilder (*.bmp *.ico *.gif *.jpg *.jpeg *.ani *.wmf *.emf *.png *.webp *.svg *.tif *.tiff)"});
}

TEST_F(Background, ThePictureDialogStartsAtTheFolderOfTheDesksPicture)
{
    // The picture sits in a subfolder, so its folder differs from the program folder and the start
    // folder proves it comes from the picture's path.
    ASSERT_TRUE(QDir().mkpath(programFile(QStringLiteral("pics"))));
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(programFile(QStringLiteral("pics/red.bmp")), "bmp"));
    addNewStyleDesk(QStringLiteral("Neu"), {{QStringLiteral("image"), programFile(QStringLiteral("pics/red.bmp"))}});
    createWindows();
    withWindow([&](Formback &form) { QTest::mouseClick(form.Button1, Qt::LeftButton); });
    EXPECT_EQ(dialogs.startFolders, QStringList{programFile(QStringLiteral("pics"))});
}

// A stored picture that cannot be loaded is reported, and everything else still loads: a colour
// change afterwards keeps the desk's background colour.
TEST_F(Background, AnUnloadablePictureIsReportedAndTheRestLoads)
{
    // gone.jpg is never written, so the stored picture cannot be loaded.
    addNewStyleDesk(QStringLiteral("Neu"), {{QStringLiteral("image"), programFile(QStringLiteral("gone.jpg"))},
                                            {QStringLiteral("color"), QStringLiteral("clNavy")},
                                            {QStringLiteral("bildstretch"), QStringLiteral("true")}});
    createWindows();
    // Cleared after the windows are built, so the count below covers only what opening the
    // background window reports.
    errors.clear();
    dialogs.colours = {std::nullopt, QColor(255, 255, 0)};
    withWindow([&](Formback &form) {
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(QStringLiteral("gone.jpg"))) << errors.first().toStdString();
        EXPECT_FALSE(form.checkboxkeinbild->isChecked());
        EXPECT_TRUE(form.CheckBoxstretch->isChecked());
        // clNavy is #000080, which gives 0x800000 in blue-green-red order.
        EXPECT_EQ(form.backgroundColour(), 0x800000u);
        // The empty first colour answer cancels this dialog, so the stored "clNavy" must survive
        // the OK below.
        form.ButtonhinterClick(); // cancelled
        form.ButtontextClick();
        form.ButtonokcolorClick();
    });
    EXPECT_EQ(field(QStringLiteral("Neu"), QStringLiteral("color")), QStringLiteral("clNavy"));
    EXPECT_EQ(field(QStringLiteral("Neu"), QStringLiteral("labelcolor")), QStringLiteral("clYellow"));
    // The unloadable path stays stored, since the picture page was never confirmed.
    EXPECT_EQ(field(QStringLiteral("Neu"), QStringLiteral("image")), programFile(QStringLiteral("gone.jpg")));
}

} // namespace
} // namespace tavrin::test
