/*
 * These tests cover keyboard handling. readingOrder sorts control rectangles into rows, and
 * setConfirmButton makes Return press a chosen button in dialogs, on stacked pages and in plain
 * windows. layoutTabOrder derives the tab order from positions, F1 asks the help service for the
 * shown page's context, and a help button's tip follows the language file unless the window's
 * section gives a hint. SampleDialog is the shared setup; each test builds its own.
 */
#include "common/lang/languagefile.h"
#include "common/ui/borderlessdialog.h"
#include "common/ui/helpbutton.h"
#include "common/ui/helpservice.h"
#include "common/ui/keyboard.h"
#include "common/ui/translate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace tavrin {
namespace {

// `order` lists indices into `rects` in the expected reading order.
struct ReadingCase {
    const char *what;
    std::vector<QRect> rects;
    std::vector<int> order;
};

// A trace of the second row: the label spans y 67–80, inside the field's 64–85, so it joins the
// field's row and comes first by x (64 < 130), giving 1, 0. The control at y 120 starts the next
// row. In the third row the columns do not group: the y 83 control comes before the y 112 one.
const ReadingCase kReadingCases[] = {
    {"one row, given right to left", {{200, 10, 50, 20}, {100, 10, 50, 20}, {0, 10, 50, 20}}, {2, 1, 0}},
    {"a label a little lower than its field is in the field's row",
     {{130, 64, 200, 21}, {64, 67, 33, 13}, {32, 120, 100, 25}},
     {1, 0, 2}},
    {"two columns read row by row", {{344, 40, 121, 25}, {72, 40, 129, 25}, {72, 112, 121, 22}, {344, 83, 121, 25}},
     {1, 0, 3, 2}},
    {"a control below the centre of the row's first begins a new row", {{0, 0, 40, 40}, {100, 21, 40, 40}},
     {0, 1}},
    {"a grid of shortcuts", {{120, 100, 60, 60}, {0, 100, 60, 60}, {120, 0, 60, 60}, {0, 0, 60, 60}}, {3, 2, 1, 0}},
    {"nothing", {}, {}},
};

TEST(ReadingOrderTest, RowsTopToBottomEachLeftToRight)
{
    // The empty case checks that no rectangles give an empty order.
    for (const ReadingCase &entry : kReadingCases)
        EXPECT_EQ(readingOrder(entry.rects), entry.order) << entry.what;
}

// A dialog with a name field, a multi-line field, a confirming and a cancelling button.
struct SampleDialog {
    // `help` is declared before `dialog`, so it is built first and destroyed after the dialog that
    // points to it.
    RecordingHelpService help;
    BorderlessDialog dialog{nullptr, QSize(300, 200), 2, QString(), &help};
    QLineEdit *name = new QLineEdit(dialog.clientArea());
    QPlainTextEdit *notes = new QPlainTextEdit(dialog.clientArea());
    // makeDialogButton takes the parent, the object name, the geometry and the caption.
    QPushButton *ok = makeDialogButton(dialog.clientArea(), "ok", QRect(20, 160, 80, 25), u"OK"_qs);
    QPushButton *cancel = makeDialogButton(dialog.clientArea(), "cancel", QRect(200, 160, 80, 25), u"Abbrechen"_qs);
    int oks = 0;
    int cancels = 0;

    SampleDialog()
    {
        name->setObjectName(u"name"_qs);
        name->setGeometry(20, 40, 200, 21);
        notes->setObjectName(u"notes"_qs);
        notes->setGeometry(20, 80, 200, 60);
        // Only OK is registered as confirming; Cancel is pressed by Return only while it has
        // focus.
        setConfirmButton(ok);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++oks; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancels; });
        dialog.show();
    }
};

TEST(ConfirmButtonTest, ReturnInAFieldPressesTheConfirmingButton)
{
    SampleDialog sample;
    // Registering the button also makes it the default button.
    EXPECT_TRUE(sample.ok->isDefault());
    QTest::keyClick(sample.name, Qt::Key_Return);
    EXPECT_EQ(sample.oks, 1);
    EXPECT_EQ(sample.cancels, 0);
}

TEST(ConfirmButtonTest, ReturnInAMultiLineFieldBreaksTheLine)
{
    SampleDialog sample;
    sample.notes->setFocus();
    // The "a" typed first shows in the result that Return added a line break ("a\n") inside the
    // field instead of pressing OK.
    QTest::keyClicks(sample.notes, u"a"_qs);
    QTest::keyClick(sample.notes, Qt::Key_Return);
    EXPECT_EQ(sample.oks, 0);
    EXPECT_EQ(sample.notes->toPlainText(), u"a\n"_qs);
}

TEST(ConfirmButtonTest, AFocusedButtonPressesItselfAndTheDefaultComesBack)
{
    SampleDialog sample;
    // The window is made active and waited for, so focus changes and key events reach their
    // widgets as they would for a user.
    sample.dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sample.dialog));
    sample.cancel->setFocus();
    // Return on the focused Cancel presses Cancel, not OK.
    QTest::keyClick(sample.cancel, Qt::Key_Return);
    EXPECT_EQ(sample.cancels, 1);
    EXPECT_EQ(sample.oks, 0);
    // Once focus moves on to a field, OK is the default again.
    sample.name->setFocus();
    EXPECT_TRUE(sample.ok->isDefault());
    EXPECT_FALSE(sample.cancel->isDefault());
}

TEST(ConfirmButtonTest, TheConfirmingButtonOfTheShownPageIsTheDefault)
{
    BorderlessDialog dialog(nullptr, QSize(300, 200), 2, QString());
    auto *pages = new QStackedWidget(dialog.clientArea());
    pages->setGeometry(0, 0, 300, 200);
    auto *first = new QWidget;
    auto *second = new QWidget;
    pages->addWidget(first);
    pages->addWidget(second);
    QPushButton *firstOk = makeDialogButton(first, "firstOk", QRect(10, 150, 80, 25), u"OK"_qs);
    QPushButton *secondOk = makeDialogButton(second, "secondOk", QRect(10, 150, 80, 25), u"OK"_qs);
    // Both pages' buttons are registered, but only the one on the page shown is the default, and
    // switching pages moves it.
    setConfirmButton(firstOk);
    setConfirmButton(secondOk);
    dialog.show();
    EXPECT_TRUE(firstOk->isDefault());
    // Switching pages makes the second page's OK the default.
    pages->setCurrentWidget(second);
    EXPECT_TRUE(secondOk->isDefault());
    EXPECT_FALSE(firstOk->isDefault());
    pages->setCurrentWidget(first);
    EXPECT_TRUE(firstOk->isDefault());
}

// A window that is no dialog (the update assistant) takes Return the same way.
TEST(ConfirmButtonTest, AWindowThatIsNoDialogPressesItsConfirmingButton)
{
    // A plain QWidget rather than a dialog, with Return sent to a field, to the focused Stop
    // button and, last, with Go disabled.
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *go = new QPushButton(u"Weiter"_qs, &window);
    go->move(0, 40);
    auto *stop = new QPushButton(u"Beenden"_qs, &window);
    stop->move(100, 40);
    setConfirmButton(go);
    int goes = 0;
    int stops = 0;
    QObject::connect(go, &QPushButton::clicked, [&] { ++goes; });
    QObject::connect(stop, &QPushButton::clicked, [&] { ++stops; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(goes, 1);
    stop->setFocus();
    QTest::keyClick(stop, Qt::Key_Return);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(goes, 1);
    // A disabled confirming button is not pressed: `goes` stays at 1.
    go->setEnabled(false);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(goes, 1);
}

TEST(TabOrderTest, FollowsTheLayoutAndSkipsThePartsOfControls)
{
    SampleDialog sample;
    // Created out of place: the order comes from the places.
    auto *top = new QLineEdit(sample.dialog.clientArea());
    // `top` is created last yet lies highest, so it must lead the order. The plain text field
    // appears once as "notes", without its inner parts.
    top->setObjectName(u"top"_qs);
    top->setGeometry(20, 5, 100, 21);
    QStringList order;
    // Only named controls are expected in the order.
    for (QWidget *widget : layoutTabOrder(&sample.dialog))
        order << widget->objectName();
    EXPECT_EQ(order, (QStringList{u"top"_qs, u"name"_qs, u"notes"_qs, u"ok"_qs, u"cancel"_qs}));
}

TEST(HelpKeyTest, FOneOpensTheContextOfTheShownHelpButton)
{
    RecordingHelpService help;
    BorderlessDialog dialog(nullptr, QSize(300, 200), 2, QString(), &help);
    auto *pages = new QStackedWidget(dialog.clientArea());
    pages->setGeometry(0, 0, 300, 200);
    auto *first = new QWidget;
    auto *second = new QWidget;
    pages->addWidget(first);
    pages->addWidget(second);
    dialog.addHelpButton(first, u"SpeedButton1"_qs, QPoint(10, 10), 600);
    HelpButton *secondHelp = dialog.addHelpButton(second, u"SpeedButton2"_qs, QPoint(10, 10), 700);
    auto *field = new QLineEdit(second);
    field->move(10, 50);
    dialog.show();

    // With the first page shown, F1 on the dialog asks for 600. After switching and focusing a
    // field on the second page, it asks for 700.
    QTest::keyClick(&dialog, Qt::Key_F1);
    pages->setCurrentWidget(second);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(help.requests(), (std::vector<int>{600, 700}));

    // The shown help button is reachable with Tab.
    EXPECT_EQ(secondHelp->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    // A context set on the dialog itself overrides the help button's: F1 then asks for 100.
    dialog.setHelpContext(100);
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(help.requests().back(), 100);
}

TEST(HelpKeyTest, WithoutAHelpButtonFOneAsksForNothing)
{
    SampleDialog sample;
    // The sample dialog has a help service but no help button, so F1 records nothing.
    QTest::keyClick(sample.name, Qt::Key_F1);
    EXPECT_TRUE(sample.help.requests().empty());
}

// The help button's tip, and with it its accessible name, is the language's general help text
// where the window's section gives it no hint of its own.
TEST(HelpButtonNameTest, FollowsTheLanguageUnlessTheWindowGivesAHint)
{
    QWidget window;
    window.setObjectName(u"Formtest"_qs);
    // HelpButton takes the parent, a help service (none here) and the context id. Before any
    // translation its name is "Hilfe".
    auto *plain = new HelpButton(&window, nullptr, 400);
    plain->setObjectName(u"SpeedButton1"_qs);
    auto *hinted = new HelpButton(&window, nullptr, 1000);
    hinted->setObjectName(u"SpeedButton2"_qs);
    EXPECT_EQ(plain->accessibleName(), u"Hilfe"_qs);

    // "msshilfe" in [Misc] gives the general help text. The window's own section, named after its
    // objectName, gives SpeedButton2 a hint of its own.
    TranslateForm(&window, LanguageFile::fromBytes(
                               "[Misc]\nmsshilfe=Help\n[Formtest]\nFormtest.SpeedButton2.Hint=What are parameters?\n"));
    EXPECT_EQ(plain->toolTip(), u"Help"_qs);
    EXPECT_EQ(plain->accessibleName(), u"Help"_qs);
    EXPECT_EQ(hinted->accessibleName(), u"What are parameters?"_qs);

    // This language file has no hint for SpeedButton2, so its earlier hint stays, while the plain
    // button takes the new general text.
    TranslateForm(&window, LanguageFile::fromBytes("[Misc]\nmsshilfe=Ayuda\n"));
    EXPECT_EQ(plain->accessibleName(), u"Ayuda"_qs);
    EXPECT_EQ(hinted->accessibleName(), u"What are parameters?"_qs);
}

} // namespace
} // namespace tavrin
