#pragma once

#include <QObject>

#include <vector>

namespace tavrin {

class Formmain;

// The desk window with the keyboard: Tab, Shift+Tab and the arrow keys move the focus between the
// shown shortcuts in reading order (rows from top to bottom, each from left to right by the icons'
// places), wrapping at the ends; from no focused shortcut they go to the first (last). On a
// focused shortcut, Return launches it, Delete asks to delete it ("Löschen" of the icon menu) and
// the Menu key or Shift+F10 opens its icon menu; with no shortcut focused they open the main menu.
// The icon's own drawing shows the focus.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes slot the one the icon menu's commands act on.
    void chooseSlot(int slot);
    void openMenu();

    Formmain &m_formmain;
};

} // namespace tavrin
