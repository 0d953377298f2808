// The calculator dialog: keys and keyboard reach the display; "Rechner" runs it modally.
#include "toolsfixture.h"

#include "desk/tools/calculatordialog.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

// Clicks and typed keys go to the same engine, so a result from the clicks is where the typing
// goes on.
TEST(CalculatorDialog, KeysAndKeyboardReachTheDisplay)
{
    CalculatorDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tavrin Desktop"));
    EXPECT_TRUE(dialog.isModal());
    // The clicks 7, the times key, 6 and = give 42, so keyButton finds each key by the text on it.
    for (const char16_t *text : {u"7", u"\u00d7", u"6", u"="})
        QTest::mouseClick(dialog.keyButton(QString::fromUtf16(text)), Qt::LeftButton);
    EXPECT_EQ(dialog.display()->text(), QStringLiteral("42"));

    // Keys typed on the dialog itself reach the engine, and Return works as =, so 9/3 gives 3
    // after the earlier result.
    QTest::keyClicks(&dialog, QStringLiteral("9/3"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.display()->text(), QStringLiteral("3"));

    // After 1/0= the display holds the engine's division-by-zero text, and Delete brings it back
    // to 0.
    QTest::keyClicks(&dialog, QStringLiteral("1/0="));
    EXPECT_EQ(dialog.display()->text(), CalculatorEngine::kDivisionByZeroText);
    QTest::keyClick(&dialog, Qt::Key_Delete);
    EXPECT_EQ(dialog.display()->text(), QStringLiteral("0"));
}

// A screen reader reads the focus: the display has it at first, Tab goes on through the keys,
// Space presses the focused key, and typed keys still reach the calculator from either.
TEST(CalculatorDialog, TheDisplayAndTheKeysTakeTheFocus)
{
    CalculatorDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The display starts with the focus, and its accessible state must say so too.
    EXPECT_EQ(QApplication::focusWidget(), dialog.display());
    QAccessibleInterface *display = QAccessible::queryAccessibleInterface(dialog.display());
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->state().focused);

    // Typing into the display goes to the calculator. After the result 15, the 34 starts a new
    // number and Backspace takes off the 4.
    QTest::keyClicks(dialog.display(), QStringLiteral("12+3"));
    QTest::keyClick(dialog.display(), Qt::Key_Return);
    EXPECT_EQ(dialog.display()->text(), QStringLiteral("15"));
    QTest::keyClicks(dialog.display(), QStringLiteral("34"));
    QTest::keyClick(dialog.display(), Qt::Key_Backspace);
    EXPECT_EQ(dialog.display()->text(), QStringLiteral("3"));

    // One Tab leaves the display for a push button, and both accessible states must follow the
    // move.
    QTest::keyClick(dialog.display(), Qt::Key_Tab);
    auto *key = qobject_cast<QPushButton *>(QApplication::focusWidget());
    ASSERT_NE(key, nullptr) << "Tab goes on to a key";
    QAccessibleInterface *focusedKey = QAccessible::queryAccessibleInterface(key);
    ASSERT_NE(focusedKey, nullptr);
    EXPECT_TRUE(focusedKey->state().focused);
    EXPECT_FALSE(display->state().focused);
    // Steps through the keys with Tab until the 7 key has the focus. If the focus leaves the
    // buttons first, the cast gives null and the assert ends the test.
    while (key->text() != QStringLiteral("7")) {
        QTest::keyClick(key, Qt::Key_Tab);
        key = qobject_cast<QPushButton *>(QApplication::focusWidget());
        ASSERT_NE(key, nullptr);
    }
    // Delete clears the display to 0 even though a key, not the display, has the focus.
    QTest::keyClick(key, Qt::Key_Delete); // typed keys work on a focused key too
    EXPECT_EQ(dialog.display()->text(), QStringLiteral("0"));
    // Space presses the focused key, so 0 becomes 7.
    QTest::keyClick(key, Qt::Key_Space);
    EXPECT_EQ(dialog.display()->text(), QStringLiteral("7"));
}

// All 24 keys, the glyph keys and the four memory keys included, must be found by their label.
TEST(CalculatorDialog, HasEveryKey)
{
    CalculatorDialog dialog;
    for (const char16_t *text :
         {u"0",      u"1",      u"2", u"3", u"4",      u"5", u"6",  u"7",      u"8",  u"9",  u"+",  u"\u2212",
          u"\u00d7", u"\u00f7", u"=", u"%", u"\u00b1", u"C", u"CE", u"\u2190", u"MC", u"MR", u"MS", u"M+"})
        EXPECT_NE(dialog.keyButton(QString::fromUtf16(text)), nullptr)
            << QString::fromUtf16(text).toStdString();
}

class Calculator : public ToolsFixture {};

TEST_F(Calculator, RechnerRunsTheDialogModallyWithTheTitle)
{
    QString title;
    int runs = 0;
    // Rechner1Click hands its dialog to this runner. The runner counts the calls and keeps the
    // title, so the test never waits in a modal loop.
    tools->setDialogRunner([&](QDialog &dialog) {
        ++runs;
        title = dialog.windowTitle();
        EXPECT_NE(dynamic_cast<CalculatorDialog *>(&dialog), nullptr);
        EXPECT_TRUE(dialog.isModal());
    });
    tools->Rechner1Click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(title, QStringLiteral("Tavrin Desktop"));
}

} // namespace
} // namespace tavrin::test
