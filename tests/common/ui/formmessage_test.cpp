/*
 * These tests cover the message window Formmessage. They check its fixed layout and texts, and
 * that ShowMessageWindow shows it modeless with the given text. Closing by the OK button, Return
 * or keypad Enter only hides it, so the same object can show the next message at once. It also
 * stays usable beside a modal dialog and outlives that dialog, and it shows its text as plain
 * text. Clicks that must respect modal blocking go through clickThroughWindowSystem, not straight
 * to the widget.
 */
#include "common/ui/formmessage.h"

#include "common/ui/picturearea.h"
#include "common/ui/qapplication_environment.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace tavrin {
namespace {

TEST(FormmessageTest, HasItsFixedLayoutAndTexts)
{
    Formmessage form;
    EXPECT_EQ(form.objectName(), u"Formmessage"_qs);
    EXPECT_EQ(form.windowTitle(), u"Tavrin Desktop"_qs);
    EXPECT_EQ(form.size(), QSize(303, 115));
    EXPECT_EQ(form.clientArea()->geometry(), QRect(3, 3, 297, 109));
    EXPECT_FALSE(form.clientArea()->picture().isNull());
    EXPECT_EQ(form.Label1()->geometry(), QRect(8, 28, 281, 45));
    EXPECT_TRUE(form.Label1()->wordWrap());
    EXPECT_EQ(form.JvXPButton1()->text(), u"OK"_qs);
    EXPECT_EQ(form.JvXPButton1()->geometry().topLeft(), QPoint(96, 80));
    EXPECT_EQ(form.JvXPButton1()->width(), 105);
}

// Each way of closing, then an immediate reopening by the next message.
struct CloseCase {
    // Captureless lambdas convert to this plain function pointer, which lets kCloseCases hold them
    // in a constant array.
    const char *name;
    void (*close)(Formmessage &);
    friend void PrintTo(const CloseCase &c, std::ostream *os) { *os << c.name; }
};

class FormmessageCloseTest : public ::testing::TestWithParam<CloseCase> {};

// After closing, the same object is shown again with new text right away.
TEST_P(FormmessageCloseTest, ClosesByHidingAndReopensAtOnce)
{
    Formmessage form;
    form.ShowMessageWindow(u"Der Desktop wurde gelöscht."_qs);
    ASSERT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(form.Label1()->text(), u"Der Desktop wurde gelöscht."_qs);

    GetParam().close(form);
    EXPECT_FALSE(form.isVisible());

    // The second message must replace the first; the label shows only the latest text.
    form.ShowMessageWindow(u"Bitte geben Sie einen Namen ein."_qs);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Label1()->text(), u"Bitte geben Sie einen Namen ein."_qs);
}

// Return on the window, Return on the focused button and keypad Enter with KeypadModifier all
// count as confirming, alongside the mouse click.
const CloseCase kCloseCases[] = {
    {"OkButton", [](Formmessage &f) { QTest::mouseClick(f.JvXPButton1(), Qt::LeftButton); }},
    {"EnterOnTheWindow", [](Formmessage &f) { QTest::keyClick(&f, Qt::Key_Return); }},
    {"EnterOnTheButton", [](Formmessage &f) { QTest::keyClick(f.JvXPButton1(), Qt::Key_Return); }},
    {"KeypadEnter", [](Formmessage &f) { QTest::keyClick(&f, Qt::Key_Enter, Qt::KeypadModifier); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, FormmessageCloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Clicks a button through the window system, where modal windows block input.
void clickThroughWindowSystem(QAbstractButton *button)
{
    // QTest::mouseClick on the QWindow goes through the platform window, where Qt applies modal
    // blocking. A click sent to the widget directly would bypass it.
    QWidget *window = button->window();
    // The button's centre is mapped into its top-level window's coordinates, which is where the
    // window handle expects the click.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(window, button->rect().center()));
}

// A modal window with one button that counts its clicks.
struct ModalWizard {
    // `next` is a child of the dialog and is deleted with it. setModal(true) makes the dialog
    // application-modal once shown.
    QDialog dialog;
    QPushButton *next = new QPushButton(u"Weiter  >"_qs, &dialog);
    int clicks = 0;
    ModalWizard()
    {
        dialog.setModal(true);
        next->setGeometry(10, 10, 80, 25);
        // The lambda captures `this`, so a ModalWizard must stay where it was built; the owner-end
        // test keeps it behind a unique_ptr for that reason.
        QObject::connect(next, &QPushButton::clicked, [this] { ++clicks; });
        dialog.show();
    }
};

// Here the message is shown while a modal dialog is already up.
TEST(FormmessageTest, StaysModelessOverAModalWindowAndBothStayUsable)
{
    Formmessage form;
    ModalWizard wizard;
    form.ShowMessageWindow(u"Bitte geben Sie einen Namen ein."_qs);
    ASSERT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_EQ(form.windowModality(), Qt::NonModal);

    // The wizard's button still receives the click while the message is shown, so the message does
    // not block it.
    clickThroughWindowSystem(wizard.next);
    EXPECT_EQ(wizard.clicks, 1);
    EXPECT_TRUE(form.isVisible());

    clickThroughWindowSystem(form.JvXPButton1());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(wizard.dialog.isVisible());
}

// Counts the times a window is hidden.
struct HideCounter : QObject {
    int hides = 0;
    // Each Hide event adds one. Returning false lets every event through, so the form behaves as
    // without the filter.
    bool eventFilter(QObject *, QEvent *event) override
    {
        hides += event->type() == QEvent::Hide;
        return false;
    }
};

// The message outlives the modal window it was shown over, whether that window hides or goes. It
// stays on screen all the while: a window hidden and shown again at once can be lost by the window
// manager.
struct OwnerEndCase {
    const char *name;
    void (*end)(std::unique_ptr<ModalWizard> &);
    friend void PrintTo(const OwnerEndCase &c, std::ostream *os) { *os << c.name; }
};

class FormmessageOwnerEndTest : public ::testing::TestWithParam<OwnerEndCase> {};

TEST_P(FormmessageOwnerEndTest, MessageStaysShownAndUsable)
{
    Formmessage form;
    // The wizard is held in a unique_ptr so that the "Destroyed" case can delete it in the middle
    // of the test.
    auto wizard = std::make_unique<ModalWizard>();
    form.ShowMessageWindow(u"Die Verknüpfung \"a\" wurde kopiert."_qs);
    HideCounter counter;
    // The filter is installed after showing, so only hides caused by the wizard's end count. The
    // hide from the later OK click comes after the check.
    form.installEventFilter(&counter);
    GetParam().end(wizard);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(counter.hides, 0);
    // The message must not stay tied to the ended wizard's window as its transient parent.
    EXPECT_EQ(form.windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(form.Label1()->text(), u"Die Verknüpfung \"a\" wurde kopiert."_qs);
    clickThroughWindowSystem(form.JvXPButton1());
    EXPECT_FALSE(form.isVisible());
}

// accept() only hides the dialog, while reset() deletes it along with its button.
const OwnerEndCase kOwnerEndCases[] = {
    {"Hidden", [](std::unique_ptr<ModalWizard> &w) { w->dialog.accept(); }},
    {"Destroyed", [](std::unique_ptr<ModalWizard> &w) { w.reset(); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, FormmessageOwnerEndTest, ::testing::ValuesIn(kOwnerEndCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FormmessageTest, OtherKeysLeaveItOpen)
{
    Formmessage form;
    form.ShowMessageWindow(u"Text"_qs);
    // A letter and Space are not treated as confirming keys.
    QTest::keyClick(&form, Qt::Key_A);
    QTest::keyClick(&form, Qt::Key_Space);
    EXPECT_TRUE(form.isVisible());
}

// Desk names are shown as typed, markup included, and line breaks stay line breaks.
TEST(FormmessageTest, ShowsItsTextLiterallyWithItsLineBreaks)
{
    Formmessage form;
    form.ShowMessageWindow(u"Der Desktop \"<b>Büro</b>\"\nwurde erfolgreich erstellt."_qs);
    // Plain-text format keeps "<b>" visible rather than rendering it as bold.
    EXPECT_EQ(form.Label1()->textFormat(), Qt::PlainText);
    EXPECT_EQ(form.Label1()->text(), u"Der Desktop \"<b>Büro</b>\"\nwurde erfolgreich erstellt."_qs);
    // A CR LF pair is shown as a single line break.
    form.ShowMessageWindow(u"erste\r\nzweite"_qs);
    EXPECT_EQ(form.Label1()->text(), u"erste\nzweite"_qs);
    // Two lines take the height of two lines.
    const int twoLines = form.Label1()->sizeHint().height();
    // Taller size hint for the two-line text shows the line break takes effect in the layout, not
    // only in the stored string.
    form.ShowMessageWindow(u"erste"_qs);
    EXPECT_GT(twoLines, form.Label1()->sizeHint().height());
}

} // namespace
} // namespace tavrin
