// The desk with the keyboard alone: Tab moves between the shortcuts in reading order, the arrows
// to the nearest in their direction, typed letters to a caption; Return launches the focused one,
// the menu keys open the icon menu or the main menu, Delete and F2 act on the focused shortcut,
// Escape leaves it; and each shortcut is a named push button for screen readers.
#include "deskfixture.h"

#include "desk/store/desktable.h"
#include "desk/window/deskkeyboard.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/splashform.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QUrl>

namespace tavrin::test {
namespace {

// Five shortcuts stored out of reading order: slots 1..5 at these places.
//   row 1 (top 88):  slot 3 at 100, slot 1 at 260
//   row 2 (top 208): slot 5 at 20, slot 2 at 180 (a little lower: still the same row), slot 4 at 340
std::vector<SlotSeed> scatteredSlots(const QString &folder)
{
    const struct {
        int left;
        int top;
    } places[] = {{260, 88}, {180, 214}, {100, 88}, {340, 208}, {20, 208}};
    std::vector<SlotSeed> slots;
    for (int slot = 1; slot <= 5; ++slot) {
        SlotSeed seed;
        seed.slot = slot;
        seed.path = folder + QStringLiteral("/start%1.sh").arg(slot);
        seed.left = QString::number(places[slot - 1].left);
        seed.top = QString::number(places[slot - 1].top);
        seed.caption = QStringLiteral("Symbol %1").arg(slot);
        slots.push_back(seed);
    }
    return slots;
}

class DeskKeyboardTest : public DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        addDesk(QStringLiteral("online"), {}, scatteredSlots(dir.path()));
        createWindow();
        showDesk(QStringLiteral("online"));
        window->resize(800, 600);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    DeskKeyboard &keyboard() { return *window->findChild<DeskKeyboard *>(); }
    // The slot whose icon has the focus; 0 for none.
    static int focusedSlot()
    {
        const auto *icon = qobject_cast<const DeskIcon *>(QApplication::focusWidget());
        return icon ? icon->slot() : 0;
    }
    // Presses key at whatever has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key, modifiers);
    }
    // The slots visited by pressing key times times, from no focused shortcut.
    std::vector<int> visit(Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        std::vector<int> visited;
        for (int i = 0; i < times; ++i) {
            press(key, modifiers);
            visited.push_back(focusedSlot());
        }
        return visited;
    }
};

TEST_F(DeskKeyboardTest, NoShortcutHasTheFocusAtFirst)
{
    EXPECT_EQ(focusedSlot(), 0);
}

struct MoveCase {
    const char *what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<int> visited;
};

const MoveCase kMoves[] = {
    {"Tab reads row by row and wraps", Qt::Key_Tab, Qt::NoModifier, {3, 1, 5, 2, 4, 3}},
    {"Shift+Tab goes back from the last", Qt::Key_Backtab, Qt::ShiftModifier, {4, 2, 5, 1, 3, 4}},
    {"Right starts at the first and stops at the row's end", Qt::Key_Right, Qt::NoModifier, {3, 1, 1}},
    {"Down starts at the first and goes to the row below", Qt::Key_Down, Qt::NoModifier, {3, 5, 5}},
    {"Home goes to the first", Qt::Key_Home, Qt::NoModifier, {3, 3}},
    {"End goes to the last", Qt::Key_End, Qt::NoModifier, {4, 4}},
};

TEST_F(DeskKeyboardTest, KeysMoveTheFocusInReadingOrder)
{
    for (const MoveCase &entry : kMoves) {
        window->setFocus(); // no shortcut focused
        ASSERT_EQ(focusedSlot(), 0);
        EXPECT_EQ(visit(entry.key, int(entry.visited.size()), entry.modifiers), entry.visited) << entry.what;
    }
}

struct ArrowCase {
    int from;
    Qt::Key key;
    int to;
};

// The arrows go to the nearest shortcut on the screen in their direction, not in reading order.
const ArrowCase kArrows[] = {
    {3, Qt::Key_Right, 1}, {1, Qt::Key_Right, 1}, {1, Qt::Key_Down, 4}, {3, Qt::Key_Down, 5},
    {5, Qt::Key_Right, 2}, {2, Qt::Key_Right, 4}, {4, Qt::Key_Left, 2}, {4, Qt::Key_Up, 1},
    {5, Qt::Key_Up, 3},    {5, Qt::Key_Left, 5},  {1, Qt::Key_Left, 3},
};

TEST_F(DeskKeyboardTest, ArrowsGoToTheNearestShortcutInTheirDirection)
{
    for (const ArrowCase &entry : kArrows) {
        window->Image(entry.from)->setFocus();
        ASSERT_EQ(focusedSlot(), entry.from);
        press(entry.key);
        EXPECT_EQ(focusedSlot(), entry.to) << "from " << entry.from << " key " << entry.key;
    }
}

TEST_F(DeskKeyboardTest, TypedLettersFindACaptionAndStartAgainAfterASecond)
{
    qint64 now = 10000;
    keyboard().setClock([&now] { return now; });
    window->Label(4)->setText(QStringLiteral("Mail"));
    window->Image(4)->setAccessibleName(QStringLiteral("Mail"));
    press(Qt::Key_S);
    EXPECT_EQ(focusedSlot(), 3) << "the first caption with S in reading order";
    now += 100;
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("YMBOL 5"));
    EXPECT_EQ(focusedSlot(), 5);
    now += 900;
    press(Qt::Key_M);
    EXPECT_EQ(focusedSlot(), 5) << "within a second the M goes on the prefix, which fits nothing";
    now += 1001;
    press(Qt::Key_M);
    EXPECT_EQ(focusedSlot(), 4) << "after a second the M starts a new prefix";
}

TEST_F(DeskKeyboardTest, EscapeTakesTheFocusFromTheShortcut)
{
    press(Qt::Key_Tab);
    ASSERT_EQ(focusedSlot(), 3);
    press(Qt::Key_Escape);
    EXPECT_EQ(focusedSlot(), 0);
    EXPECT_TRUE(window->hasFocus());
}

TEST_F(DeskKeyboardTest, F2OpensThePropertiesOfTheFocusedShortcut)
{
    QStringList opened;
    QObject::connect(window->Schlieen1, &QAction::triggered, [&] { opened << window->Editverk; });
    press(Qt::Key_F2);
    EXPECT_TRUE(opened.isEmpty()); // no shortcut focused
    press(Qt::Key_End);
    press(Qt::Key_F2);
    EXPECT_EQ(opened, QStringList{QStringLiteral("4")});
}

TEST_F(DeskKeyboardTest, HiddenShortcutsAreSkipped)
{
    window->Image(1)->hide();
    EXPECT_EQ(visit(Qt::Key_Tab, 3), (std::vector<int>{3, 5, 2}));
}

TEST_F(DeskKeyboardTest, TheFocusedIconDrawsAFrameInTwoColours)
{
    DeskIcon *icon = window->Image(3);
    const QImage before = icon->grab().toImage();
    press(Qt::Key_Tab);
    ASSERT_EQ(focusedSlot(), 3);
    const QImage framed = icon->grab().toImage();
    EXPECT_NE(before, framed);
    bool black = false;
    bool white = false;
    for (int x = 0; x < framed.width(); ++x) {
        const QColor colour = framed.pixelColor(x, 0);
        black = black || colour == QColor(Qt::black);
        white = white || colour == QColor(Qt::white);
    }
    EXPECT_TRUE(black && white);
}

TEST_F(DeskKeyboardTest, ReturnLaunchesTheFocusedShortcut)
{
    // The target of slot 1 is a script that leaves a mark; slot 3's would leave another.
    const QString mark = programFile(QStringLiteral("launched"));
    for (int slot : {1, 3}) {
        QFile script(QStringLiteral("%1/start%2.sh").arg(dir.path()).arg(slot));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Written aside and renamed, so that the mark appears whole.
        script.write(QStringLiteral("#!/bin/sh\necho %1 > '%2.new' && mv '%2.new' '%2'\n").arg(slot).arg(mark).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focusedSlot(), 1);
    press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 20000);
    QFile result(mark);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll().trimmed(), QByteArray("1"));
}

TEST_F(DeskKeyboardTest, MenuKeysOpenTheIconMenuOfTheFocusedShortcutElseTheMainMenu)
{
    press(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(window->PopupMenu1->isVisible());
    EXPECT_FALSE(window->PopupMenuedit->isVisible());
    // At the desk's top left (the style may set the menu a pixel or two off the point).
    EXPECT_LE((window->PopupMenu1->pos() - window->mapToGlobal(QPoint(0, 0))).manhattanLength(), 4);
    window->PopupMenu1->hide();

    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focusedSlot(), 1);
    window->Editverk = QStringLiteral("4"); // the pointer last rested on slot 4
    press(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(window->PopupMenuedit->isVisible());
    EXPECT_EQ(window->Editverk, QStringLiteral("1"));
    window->PopupMenuedit->hide();

    // The Menu key comes as a context menu request from the keyboard.
    press(Qt::Key_Tab);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(QApplication::focusWidget(), &request);
    EXPECT_TRUE(window->PopupMenuedit->isVisible());
    EXPECT_EQ(window->Editverk, QStringLiteral("5"));
    window->PopupMenuedit->hide();

    // With Ctrl the main menu opens also on a focused shortcut.
    ASSERT_EQ(focusedSlot(), 5);
    press(Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(window->PopupMenu1->isVisible());
    EXPECT_FALSE(window->PopupMenuedit->isVisible());
    window->PopupMenu1->hide();
    QContextMenuEvent controlRequest(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1), Qt::ControlModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &controlRequest);
    EXPECT_TRUE(window->PopupMenu1->isVisible());
    EXPECT_FALSE(window->PopupMenuedit->isVisible());
    window->PopupMenu1->hide();

    // Escape leaves the shortcut; the menu keys then open the main menu.
    press(Qt::Key_Escape);
    QContextMenuEvent plainRequest(QContextMenuEvent::Keyboard, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(QApplication::focusWidget(), &plainRequest);
    EXPECT_TRUE(window->PopupMenu1->isVisible());
    EXPECT_FALSE(window->PopupMenuedit->isVisible());
    window->PopupMenu1->hide();
}

TEST_F(DeskKeyboardTest, DeleteAsksAboutTheFocusedShortcut)
{
    QStringList asked;
    QObject::connect(window->Lschen1, &QAction::triggered, [&] { asked << window->Editverk; });
    press(Qt::Key_Delete);
    EXPECT_TRUE(asked.isEmpty()); // no shortcut focused
    press(Qt::Key_Tab);
    press(Qt::Key_Delete);
    EXPECT_EQ(asked, QStringList{QStringLiteral("3")});
}

// Takes the addresses the program opens instead of a browser.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

// The about window's logo is the maker's web site: Tab reaches it and Return opens it.
TEST_F(DeskKeyboardTest, TheAboutWindowsLogoIsALinkTheKeyboardOpens)
{
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
    SplashForm about(*app);
    about.show();
    about.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    QWidget *logo = nullptr;
    for (int tabs = 0; tabs < 5 && !logo; ++tabs) {
        QWidget *focused = QApplication::focusWidget();
        if (focused && focused->accessibleDescription() == SplashForm::webSite())
            logo = focused;
        else
            QTest::keyClick(focused ? focused : &about, Qt::Key_Tab);
    }
    ASSERT_NE(logo, nullptr) << "Tab does not reach the logo";
    EXPECT_EQ(logo->accessibleName(), QStringLiteral("Tavrin Desktop")) << "named as the logo reads";
    QTest::keyClick(logo, Qt::Key_Return);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(SplashForm::webSite())});
    EXPECT_TRUE(about.isVisible()) << "Return on the logo is not the window's OK";
}

// A slot emptied since the desk was drawn tells a screen reader nothing of what it held.
TEST_F(DeskKeyboardTest, AnEmptySlotKeepsNoNameOfTheShortcutItHeld)
{
    table().edit();
    table().setSlotField(SlotFamily::Visible, 5, QStringLiteral("false"));
    table().post();
    window->DrawCurrentDesk();
    QAccessibleInterface *slot = QAccessible::queryAccessibleInterface(window->Image(5));
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(slot->text(QAccessible::Description).isEmpty());
}

TEST_F(DeskKeyboardTest, EachShortcutIsANamedPushButtonForScreenReaders)
{
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        QAccessibleInterface *shortcut = QAccessible::queryAccessibleInterface(window->Image(slot));
        ASSERT_NE(shortcut, nullptr);
        EXPECT_EQ(shortcut->role(), QAccessible::Button);
        EXPECT_EQ(shortcut->text(QAccessible::Name), QStringLiteral("Symbol %1").arg(slot));
        EXPECT_EQ(shortcut->text(QAccessible::Description), QStringLiteral("%1/start%2.sh").arg(dir.path()).arg(slot));
        EXPECT_EQ(shortcut->rect(), QRect(window->Image(slot)->mapToGlobal(QPoint(0, 0)), QSize(33, 33)));
        ASSERT_NE(shortcut->actionInterface(), nullptr);
        EXPECT_TRUE(shortcut->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
}

} // namespace
} // namespace tavrin::test

#include "deskkeyboard_test.moc"
