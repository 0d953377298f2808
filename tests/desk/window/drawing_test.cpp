// Drawing the current desk: slots, captions, colours, background picture, and bad records.
#include "deskfixture.h"

#include "desk/store/desktable.h"
#include "desk/window/deskwidgets.h"

#include <QLabel>

namespace tavrin::test {
namespace {

using DrawCurrentDesk = DeskFixture;

// Reads the WindowText role of the widget's palette, which is where the caption colour shows up;
// the checks below compare it with Qt's named colours.
QColor textColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// Reads the Window role of the palette; with no colour field in the record the desk window is
// expected to be teal (0, 128, 128).
QColor windowColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

// Writes a picture of one solid colour in BMP format. A failed save is reported through EXPECT,
// but the path is returned all the same, so the test goes on and fails later on the missing
// picture.
QString saveBitmap(const QString &path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

TEST_F(DrawCurrentDesk, ShowsEveryShortcutAtItsPlaceWithItsCaptionUnderneath)
{
    std::vector<SlotSeed> slots = shownSlots(48);
    slots[2].visible = QStringLiteral("false"); // slot 3 free
    slots[4].visible = QString();               // slot 5: an empty flag still shows the slot
    // Slot 1 is moved to 100,88 so that the exact icon and caption rectangles can be checked after
    // the loop.
    slots[0].left = QStringLiteral("100");
    slots[0].top = QStringLiteral("88");
    addDesk(QStringLiteral("online"), {{QStringLiteral("labelcolor"), QStringLiteral("clYellow")}}, slots);
    createWindow();
    ASSERT_EQ(window->DBEdit2, QStringLiteral("online"));

    // Slot 3 is the only one whose flag is "false", so it is the only one expected hidden; slot 5,
    // with an empty flag, must show.
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const bool shown = slot != 3;
        EXPECT_EQ(!window->Image(slot)->isHidden(), shown);
        EXPECT_EQ(!window->Label(slot)->isHidden(), shown);
        if (!shown)
            continue;
        const SlotSeed &seed = slots[std::size_t(slot - 1)];
        EXPECT_EQ(window->Image(slot)->pos(), QPoint(seed.left.toInt(), seed.top.toInt()));
        // The caption sits 20 pixels left of the icon and 33 below it, so an icon at 100,88 puts
        // its caption at 80,121.
        EXPECT_EQ(window->Label(slot)->pos(), window->Image(slot)->pos() + QPoint(-20, 33));
        EXPECT_EQ(window->Label(slot)->text(), seed.caption);
        EXPECT_EQ(textColour(window->Label(slot)), QColor(Qt::yellow));
    }
    // A shortcut at 100,88 covers 100..132 x 88..120; its caption box 80..152 x 121..161.
    EXPECT_EQ(window->Image(1)->geometry(), QRect(QPoint(100, 88), QPoint(132, 120)));
    // A QRect built from two corners includes both of them, so 80..152 by 121..161 is 73 wide and
    // 41 high, and 100..132 by 88..120 is the 33 by 33 icon. Labels 9 and 10 then pin two other
    // caption sizes.
    EXPECT_EQ(window->Label(1)->geometry(), QRect(QPoint(80, 121), QPoint(152, 161)));
    EXPECT_EQ(window->Label(9)->size(), QSize(69, 40));
    EXPECT_EQ(window->Label(10)->size(), QSize(73, 33));
    // The desk's name is shown in the same caption colour as the slots.
    EXPECT_EQ(window->DBText1->text(), QStringLiteral("online"));
    EXPECT_EQ(textColour(window->DBText1), QColor(Qt::yellow));
    EXPECT_EQ(windowColour(window.get()), QColor(0, 128, 128));
    // After a successful draw the table's controls must be enabled again.
    EXPECT_FALSE(table().controlsDisabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DrawCurrentDesk, AFolderTargetShowsTheFolderIconAndAnUnknownTargetNoIcon)
{
    std::vector<SlotSeed> slots = shownSlots(2);
    slots[0].path = dir.path();
    slots[1].path = QString();
    addDesk(QStringLiteral("online"), {}, slots);
    createWindow();
    // A folder path gets a picture, while an empty path leaves the icon blank but still visible.
    EXPECT_TRUE(window->Image(1)->hasPicture());
    EXPECT_FALSE(window->Image(2)->hasPicture());
    EXPECT_FALSE(window->Image(2)->isHidden());
}

TEST_F(DrawCurrentDesk, OnlyFalseKeepsThePictureAtItsOwnSizeCentred)
{
    const QString picture = saveBitmap(programFile(QStringLiteral("back.bmp")), QSize(40, 20), Qt::red);
    struct Case {
        QString bildstretch;
        bool stretched;
    };
    // Only the exact lower-case "false" turns stretching off; "False", "TRUE" and an empty field
    // all count as stretched.
    const Case cases[] = {{"true", true}, {"TRUE", true}, {"", true}, {"False", true}, {"false", false}};
    // One desk is added per case, named "desk 0" to "desk 4", and all of them use the same red
    // picture.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        addDesk(QStringLiteral("desk %1").arg(i),
                {{QStringLiteral("image"), picture}, {QStringLiteral("bildstretch"), cases[i].bildstretch}});
    createWindow();
    // At 400 by 300, a 40 by 20 picture centred at its own size covers 180..219 by 140..159. So
    // 200,150 is red in every case, but 5,5 is red only when the picture is stretched and shows
    // the teal window otherwise.
    window->resize(400, 300);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.bildstretch.toStdString());
        showDesk(QStringLiteral("desk %1").arg(i));
        EXPECT_TRUE(window->Imageback->hasPicture());
        EXPECT_EQ(window->Imageback->stretch(), c.stretched);
        const QImage shot = window->grab().toImage();
        EXPECT_EQ(shot.pixelColor(200, 150), QColor(Qt::red));
        EXPECT_EQ(shot.pixelColor(5, 5), c.stretched ? QColor(Qt::red) : QColor(0, 128, 128));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A bad record: what the error box names, and how far the drawing got.
struct BadRecord {
    const char *what;
    // These columns override the bad desk's defaults (maroon window, lime captions, a readable
    // picture).
    std::map<QString, QString> fields;
    int emptyLeftSlot;      // 0: none
    const char *errorNames; // the error text contains this
    bool coloursDrawn;      // window and caption colour of the bad desk applied
    int lastSlotDrawn;      // slots up to this one show the bad desk; later ones the good desk
};

// Each BadRecord value runs the same test against a fresh fixture.
class BadDeskRecord : public DeskFixture, public testing::WithParamInterface<BadRecord> {};

TEST_P(BadDeskRecord, IsReportedAndTheRestIsDrawnAsFarAsItGoes)
{
    const BadRecord &bad = GetParam();
    // The good desk is drawn first with a blue picture, so that Imageback starts out holding one
    // and the test can see that showing the bad desk removes it.
    const QString picture = saveBitmap(programFile(QStringLiteral("good.bmp")), QSize(30, 30), Qt::blue);
    addDesk(QStringLiteral("good"), {{QStringLiteral("image"), picture}}, shownSlots(10));
    std::vector<SlotSeed> slots = shownSlots(10);
    // Each bad slot is shifted 5 pixels right and its caption is prefixed "bad ". This way every
    // slot tells which desk drew it last.
    for (SlotSeed &seed : slots) {
        seed.left = QString::number(seed.left.toInt() + 5);
        seed.caption = QStringLiteral("bad ") + seed.caption;
    }
    // Blanking one slot's left field gives a conversion error partway through the slots.
    if (bad.emptyLeftSlot)
        slots[std::size_t(bad.emptyLeftSlot - 1)].left = QString();
    // A readable picture: after a conversion error it must not be loaded, the drawing stops before.
    std::map<QString, QString> fields{{QStringLiteral("color"), QStringLiteral("clMaroon")},
                                      {QStringLiteral("labelcolor"), QStringLiteral("clLime")},
                                      {QStringLiteral("image"), picture}};
    for (const auto &[column, text] : bad.fields)
        fields[column] = text;
    addDesk(QStringLiteral("bad"), fields, slots);
    createWindow();
    ASSERT_TRUE(window->Imageback->hasPicture());
    // Errors from creating the window are dropped, so only what showing the bad desk reports is
    // counted.
    errors.clear();

    showDesk(QStringLiteral("bad"));
    // Exactly one error box per bad record: the drawing reports once and stops.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QLatin1String(bad.errorNames))) << errors.first().toStdString();
    EXPECT_FALSE(table().controlsDisabled());
    // clMaroon is expected to come out as 128,0,0, but only when drawing got past the colours.
    EXPECT_EQ(windowColour(window.get()) == QColor(128, 0, 0), bad.coloursDrawn);
    for (int slot = 1; slot <= 10; ++slot) {
        SCOPED_TRACE(slot);
        // A slot shows the bad desk if it comes before the stopping point, except the slot with
        // the empty left field, which failed itself.
        const bool drawn = slot <= bad.lastSlotDrawn && slot != bad.emptyLeftSlot;
        // The slot with the empty left field still carries the bad caption, so its caption is set
        // before its position is converted.
        EXPECT_EQ(window->Label(slot)->text().startsWith(QLatin1String("bad ")),
                  drawn || slot == bad.emptyLeftSlot);
        // The position the good desk gives a slot: for example slot 7 is at 100 + 6 * 80 = 580,
        // and 585 once the bad desk has drawn it.
        const int goodLeft = 100 + (slot - 1) % 12 * 80;
        // The failing slot's position is left unchecked.
        if (slot != bad.emptyLeftSlot) {
            EXPECT_EQ(window->Image(slot)->x(), drawn ? goodLeft + 5 : goodLeft);
        }
    }
    // The good desk's picture is removed first; the bad desk's picture is not loaded, either
    // because the drawing stopped before it or because it cannot be loaded.
    EXPECT_FALSE(window->Imageback->hasPicture());
}

// The two colour errors stop before anything is drawn. The empty position in slot 7 stops after
// the colours and slot 6. The two picture errors come only after all ten slots.
INSTANTIATE_TEST_SUITE_P(
    Records, BadDeskRecord,
    testing::Values(
        BadRecord{"caption colour",
                  {{QStringLiteral("labelcolor"), QStringLiteral("yellowish")}},
                  0,
                  "labelcolor",
                  false,
                  0},
        BadRecord{"window colour", {{QStringLiteral("color"), QStringLiteral("$12G")}}, 0, "color", false, 0},
        BadRecord{"empty position", {}, 7, "left7", true, 6},
        BadRecord{"unknown picture type",
                  {{QStringLiteral("image"), QStringLiteral("/tmp/picture.psd")}},
                  0,
                  ".psd",
                  true,
                  10},
        BadRecord{"missing picture",
                  {{QStringLiteral("image"), QStringLiteral("/nonexistent/back.jpg")}},
                  0,
                  "/nonexistent/back.jpg",
                  true,
                  10}),
    [](const testing::TestParamInfo<BadRecord> &info) {
        // Builds the test name from `what`, replacing each character that is not a letter or digit
        // with '_', so "caption colour" becomes "caption_colour".
        std::string name = info.param.what;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
} // namespace tavrin::test
