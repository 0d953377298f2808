#pragma once

#include "desk/layout/desknavigation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

namespace tavrin {

class Formmain;

// The desk window with the keyboard. Tab and Shift+Tab move the focus between the shown shortcuts
// in reading order (rows from top to bottom, each from left to right by the icons' places),
// wrapping at the ends; the arrow keys go to the nearest shown shortcut in their direction
// (nearestInDirection), Home and End to the first and last in reading order; from no focused
// shortcut each of them goes to the first (Shift+Tab to the last). Typed letters go to the next
// shortcut whose caption starts with them (TypeAhead). Escape takes the focus from the shortcut.
// On a focused shortcut, Return launches it, Delete asks to delete it ("Löschen" of the icon menu),
// F2 opens its properties ("Eigenschaften") and the Menu key or Shift+F10 opens its icon menu; with
// no shortcut focused they open the main menu at the window's top left corner, and with Ctrl
// (Ctrl+Menu, Ctrl+Shift+F10) they open the main menu always. The icon's own drawing shows the
// focus.
class DeskKeyboard : public QObject {
    Q_OBJECT
public:
    explicit DeskKeyboard(Formmain &formmain);

    // The slots of the shown shortcuts in reading order.
    std::vector<int> slotsInReadingOrder() const;
    // The slot whose icon has the focus; 0 for none.
    int focusedSlot() const;
    // Moves the focus to the next or previous shortcut. False when the desk shows none.
    bool moveFocus(bool next);
    // Moves the focus to the nearest shortcut in a direction (the first from none). False when the
    // desk shows none.
    bool moveFocus(MoveDirection direction);
    // Takes the focus from the shortcuts: the window holds it itself.
    void clearShortcutFocus();
    // The slot whose shortcut had the focus when the window was last left; 0 for none.
    int lastFocusedSlot() const { return m_lastFocusedSlot; }
    // Gives the focus back to the shortcut that had it when the window was last left (or to none),
    // for a window that comes back to the front.
    void restoreFocus();

    // The clock of the type-ahead in milliseconds (steady); tests give their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes slot the one the icon menu's commands act on.
    void chooseSlot(int slot);
    void openMenu(bool mainMenu);
    bool focusSlot(int slot, Qt::FocusReason reason);
    bool typeAhead(const QString &text);

    Formmain &m_formmain;
    TypeAhead m_typeAhead;
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;
    int m_lastFocusedSlot = 0;
};

} // namespace tavrin
