/*
 * These tests cover the frameless dialog base and the small widgets built on it. For
 * BorderlessDialog they check its outer size and black border, its font, the hand cursor on
 * buttons and dragging from the top strip. The remaining tests cover font substitution, help
 * buttons reporting their context ids to a help service, RadioGroup's index-based items, and
 * loading the built-in pictures and glyphs. Child widgets are parented to the dialog's
 * clientArea(), so each dialog on the stack deletes them at the end of its test.
 */
#include "common/ui/borderlessdialog.h"
#include "common/ui/helpbutton.h"
#include "common/ui/helpservice.h"
#include "common/ui/picturearea.h"
#include "common/ui/pictures.h"
#include "common/ui/radiogroup.h"

#include "common/ui/qapplication_environment.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(BorderlessDialogTest, FramesTheClientAreaInABlackBorder)
{
    // The arguments are the parent, the client size, the border width and the background picture.
    // The outer size is the client size plus the border on each side: 276 + 2·2 = 280 and 147 +
    // 2·2 = 151. This leaves the client area at (2, 2).
    BorderlessDialog dialog(nullptr, QSize(276, 147), 2, picturePath(pictures::kDialogBackground));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog.size(), QSize(280, 151));
    EXPECT_EQ(dialog.clientArea()->geometry(), QRect(2, 2, 276, 147));
    EXPECT_FALSE(dialog.clientArea()->picture().isNull());

    // grab() renders the dialog without it being shown. (0, 0) and (279, 150) are the first and
    // last pixels of the 280×151 image, and both lie in the border.
    const QImage shot = dialog.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(279, 150), QColor(Qt::black));
    // Inside the border the light background picture shows.
    EXPECT_GT(shot.pixelColor(140, 75).lightness(), 180);
}

TEST(BorderlessDialogTest, UsesVerdanaEightPoint)
{
    // An empty picture path is accepted; the font does not depend on having a background.
    BorderlessDialog dialog(nullptr, QSize(100, 100), 1, QString());
    EXPECT_EQ(dialog.font().family(), u"Verdana"_qs);
    EXPECT_EQ(dialog.font().pointSize(), 8);
}

// The families the windows ask for resolve to the installed free families.
TEST(FontSubstitutionTest, AskedFamiliesResolveToTheirSubstitutes)
{
    // QFontInfo reports the family actually matched, not the one asked for, so this test passes
    // only where the listed substitute families are installed.
    const std::pair<QString, QString> substitutes[] = {{u"Verdana"_qs, u"DejaVu Sans"_qs},
                                                       {u"Tahoma"_qs, u"DejaVu Sans"_qs},
                                                       {u"MS Sans Serif"_qs, u"Liberation Sans"_qs},
                                                       {u"Arial"_qs, u"Liberation Sans"_qs},
                                                       {u"Comic Sans MS"_qs, u"Comic Neue"_qs}};
    for (const auto &[asked, installed] : substitutes)
        EXPECT_EQ(QFontInfo(QFont(asked, 8)).family(), installed) << asked.toStdString();
}

// The cursor is checked after show(). A button added to the client area before showing still ends
// up with the hand cursor.
TEST(BorderlessDialogTest, ButtonsShowTheHandCursorOnceShown)
{
    BorderlessDialog dialog(nullptr, QSize(200, 100), 3, QString());
    auto *button = new QPushButton(u"OK"_qs, dialog.clientArea());
    dialog.show();
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
}

// A press in the top strip drags the window; below it nothing moves.
struct DragCase {
    // pressY is in the label's coordinates, which match the client area's because the label sits
    // at (0, 0) in it.
    const char *name;
    int pressY;
    bool moves;
    friend void PrintTo(const DragCase &c, std::ostream *os) { *os << c.name; }
};

class BorderlessDialogDragTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(BorderlessDialogDragTest, DragsOnlyFromTheTopStrip)
{
    BorderlessDialog dialog(nullptr, QSize(300, 200), 3, QString());
    // The label covers the top 60 pixels, so every press lands on it. The dialog must therefore
    // react to presses that the label does not consume.
    auto *label = new QLabel(u"Titel"_qs, dialog.clientArea()); // presses on labels fall through
    label->setGeometry(0, 0, 300, 60);
    dialog.show();
    dialog.move(100, 100);
    const QPoint start = dialog.pos();
    const QPoint press(50, GetParam().pressY);
    // The move is built by hand so that it carries the held left button in its buttons and a
    // global position 40, 25 beyond the press point.
    QTest::mousePress(label, Qt::LeftButton, {}, press);
    QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(40, 25)),
                     QPointF(label->mapToGlobal(press + QPoint(40, 25))), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, {}, press + QPoint(40, 25));
    // A press in the strip moves the window by exactly the mouse's travel; any other press leaves
    // it where it was.
    EXPECT_EQ(dialog.pos(), GetParam().moves ? start + QPoint(40, 25) : start);
}

// Rows 29 and 30 are the two sides of the boundary, fixing the strip at 30 pixels high.
const DragCase kDragCases[] = {
    {"TopEdge", 0, true},
    {"LastRowOfTheStrip", 29, true},
    {"BelowTheStrip", 30, false},
    {"FarBelow", 55, false},
};

INSTANTIATE_TEST_SUITE_P(Presses, BorderlessDialogDragTest, ::testing::ValuesIn(kDragCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HelpButtonTest, AsksTheHelpServiceForItsContext)
{
    RecordingHelpService help;
    // The help service passed last is the one the dialog's help buttons report to.
    BorderlessDialog dialog(nullptr, QSize(400, 200), 5, QString(), &help);
    // addHelpButton takes the parent, the object name, the top-left corner and the context id, and
    // gives every button a fixed 23×22 size.
    HelpButton *first = dialog.addHelpButton(dialog.clientArea(), u"SpeedButton1"_qs, QPoint(368, 24), 600);
    HelpButton *second = dialog.addHelpButton(dialog.clientArea(), u"SpeedButton2"_qs, QPoint(10, 24), 700);
    EXPECT_EQ(first->objectName(), u"SpeedButton1"_qs);
    EXPECT_EQ(first->geometry(), QRect(368, 24, 23, 22));
    EXPECT_TRUE(first->autoRaise());
    EXPECT_EQ(first->toolTip(), u"Hilfe"_qs);
    EXPECT_FALSE(first->icon().isNull());
    // The buttons are clicked second first, so the service records the ids in click order: 700,
    // then 600.
    QTest::mouseClick(second, Qt::LeftButton);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(help.requests(), (std::vector<int>{700, 600}));
}

TEST(RadioGroupTest, ItemsAreAddressedByIndex)
{
    RadioGroup group;
    QSignalSpy chosen(&group, &RadioGroup::itemIndexChanged);
    group.setItems({u"Rot"_qs, u"Grün"_qs, u"Blau"_qs});
    EXPECT_EQ(group.count(), 3);
    EXPECT_EQ(group.itemIndex(), -1);
    group.setItemText(1, u"Green"_qs);
    // An index past the end is ignored by setItemText and gives an empty string from itemText.
    group.setItemText(5, u"ignored"_qs);
    EXPECT_EQ(group.itemText(1), u"Green"_qs);
    EXPECT_EQ(group.itemText(5), QString());
    group.setItemIndex(2);
    EXPECT_EQ(group.itemIndex(), 2);
    group.setItems({u"A"_qs});
    EXPECT_EQ(group.count(), 1);
    // Neither setItemIndex nor replacing the items emits itemIndexChanged.
    EXPECT_EQ(chosen.count(), 0); // only user clicks report a choice
}

TEST(PicturesTest, EveryBuiltInPictureLoads)
{
    // Every entry must load; the assertion message names the failing picture.
    const char *names[] = {pictures::kDialogBackground,
                           pictures::kMessageBackground,
                           pictures::kSplashBackground,
                           pictures::kUpdaterBackground,
                           pictures::kLogo,
                           pictures::kAppIcon,
                           pictures::kHelpGlyph,
                           pictures::kBrowseGlyph,
                           pictures::kFileGlyph,
                           pictures::kFolderGlyph,
                           pictures::kNewDeskGlyph,
                           pictures::kRenameGlyph,
                           pictures::kDeleteGlyph,
                           pictures::kAlarmGlyph,
                           pictures::kCalendarGlyph,
                           pictures::kCalculatorGlyph,
                           pictures::kExitGlyph};
    for (const char *name : names)
        EXPECT_FALSE(loadPicture(name).isNull()) << name;
    EXPECT_EQ(loadPicture(pictures::kLogo).size(), QSize(129, 156));
    EXPECT_EQ(loadPicture(pictures::kHelpGlyph).size(), QSize(16, 16));
    // An unknown name gives a null pixmap rather than an error.
    EXPECT_TRUE(loadPicture("missing.png").isNull());

    // A glyph is read when first drawn, and draws the same picture.
    const QIcon glyph = loadGlyph(pictures::kExitGlyph);
    EXPECT_FALSE(glyph.isNull());
    // Both images are converted to ARGB32 before comparing, so only the pixels count and not the
    // storage format. actualSize for 32×32 staying 16×16 shows the glyph is not scaled up. The
    // missing file is checked through the drawn pixmap.
    EXPECT_EQ(glyph.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
              loadPicture(pictures::kExitGlyph).toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(glyph.actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_TRUE(loadGlyph("missing.png").pixmap(16, 16).isNull());
}

} // namespace
} // namespace tavrin
