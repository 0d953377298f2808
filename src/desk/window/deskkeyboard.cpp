/*
 * Turns the key, focus and context-menu events of the desk window and of each slot icon into focus
 * moves, launches and menu commands on Formmain. Every navigation call builds a fresh list of the
 * shown slots in reading order and works on indices into it, so hidden icons are skipped and the
 * order follows the icons' current places. Focus moves by key reset the type-ahead prefix, while
 * printable text feeds it with the injected clock. Focus-out events record the slot that
 * restoreFocus gives the focus back to.
 */
#include "desk/window/deskkeyboard.h"

#include "common/ui/keyboard.h"
#include "desk/store/deskcolumns.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/formmain.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace tavrin {

// The type-ahead clock counts from construction; the filter goes on the window and on each of the
// kSlotCount icons, which Image(slot) must already return.
DeskKeyboard::DeskKeyboard(Formmain &formmain) : QObject(&formmain), m_formmain(formmain)
{
    m_elapsed.start();
    m_clock = [this] { return m_elapsed.elapsed(); };
    formmain.installEventFilter(this);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        formmain.Image(slot)->installEventFilter(this);
}

// readingOrder returns indices into places, which runs parallel to shown, so each index maps back
// to a slot: with slots 2 and 5 shown and an order of [1,0], the result is [5,2].
std::vector<int> DeskKeyboard::slotsInReadingOrder() const
{
    std::vector<int> shown;
    std::vector<QRect> places;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const DeskIcon *icon = m_formmain.Image(slot);
        if (icon->isHidden())
            continue;
        shown.push_back(slot);
        places.push_back(icon->geometry());
    }
    std::vector<int> ordered;
    ordered.reserve(shown.size());
    for (int index : readingOrder(places))
        ordered.push_back(shown[std::size_t(index)]);
    return ordered;
}

int DeskKeyboard::focusedSlot() const
{
    // Only a DeskIcon of this window counts, so an icon of another window or any other widget
    // gives 0.
    const auto *icon = qobject_cast<const DeskIcon *>(QApplication::focusWidget());
    return icon && icon->window() == &m_formmain ? icon->slot() : 0;
}

// Slot 0 (none focused) is refused; a positive slot must lie in 1..kSlotCount, as Image(slot) is
// used directly.
bool DeskKeyboard::focusSlot(int slot, Qt::FocusReason reason)
{
    if (slot <= 0)
        return false;
    m_formmain.Image(slot)->setFocus(reason);
    return true;
}

bool DeskKeyboard::moveFocus(bool next)
{
    const std::vector<int> order = slotsInReadingOrder();
    if (order.empty())
        return false;
    m_typeAhead.reset();
    // A focused slot missing from the order (none, or a hidden icon) sends Tab to the first and
    // Shift+Tab to the last; otherwise the index wraps: with 4 shown and index 0, previous is
    // (0+4-1)%4 = 3, and adding the size before subtracting keeps the unsigned index from
    // underflowing.
    const auto current = std::find(order.begin(), order.end(), focusedSlot());
    std::size_t index = 0;
    if (current == order.end())
        index = next ? 0 : order.size() - 1;
    else if (next)
        index = (std::size_t(current - order.begin()) + 1) % order.size();
    else
        index = (std::size_t(current - order.begin()) + order.size() - 1) % order.size();
    return focusSlot(order[index], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool DeskKeyboard::moveFocus(MoveDirection direction)
{
    const std::vector<int> order = slotsInReadingOrder();
    if (order.empty())
        return false;
    m_typeAhead.reset();
    const auto current = std::find(order.begin(), order.end(), focusedSlot());
    if (current == order.end())
        return focusSlot(order.front(), Qt::OtherFocusReason);
    // places is built in the same order as order, so the index nearestInDirection returns maps
    // back through order, and a negative one means nothing lies that way.
    std::vector<QRect> places;
    places.reserve(order.size());
    for (int slot : order)
        places.push_back(m_formmain.Image(slot)->geometry());
    const int nearest = nearestInDirection(places, int(current - order.begin()), direction);
    // At the edge of the desk the focus stays where it is.
    if (nearest >= 0)
        focusSlot(order[std::size_t(nearest)], Qt::OtherFocusReason);
    // True even when the focus stays, so the arrow key is consumed rather than passed on.
    return true;
}

void DeskKeyboard::clearShortcutFocus()
{
    m_typeAhead.reset();
    m_formmain.setFocus(Qt::OtherFocusReason);
}

// A recorded slot wins while its icon is still shown; otherwise the window takes the focus only
// when no shortcut holds it, so a focus given meanwhile is kept.
void DeskKeyboard::restoreFocus()
{
    const int slot = m_lastFocusedSlot;
    if (slot > 0 && !m_formmain.Image(slot)->isHidden())
        focusSlot(slot, Qt::ActiveWindowFocusReason);
    else if (!focusedSlot())
        m_formmain.setFocus(Qt::ActiveWindowFocusReason);
}

bool DeskKeyboard::typeAhead(const QString &text)
{
    const std::vector<int> order = slotsInReadingOrder();
    QStringList captions;
    // Captions are the icons' accessible names, parallel to order; the current index is -1 when no
    // shown shortcut has the focus.
    for (int slot : order)
        captions << m_formmain.Image(slot)->accessibleName();
    const auto current = std::find(order.begin(), order.end(), focusedSlot());
    const int index = m_typeAhead.type(text, m_clock(), captions,
                                        current == order.end() ? -1 : int(current - order.begin()));
    if (index >= 0)
        focusSlot(order[std::size_t(index)], Qt::OtherFocusReason);
    // True even without a match, so the printable key is consumed.
    return true;
}

void DeskKeyboard::chooseSlot(int slot)
{
    // Written before the icon menu opens or its commands run, so they act on this slot; slot 7 is
    // stored as "7".
    m_formmain.Editverk = QString::number(slot);
}

void DeskKeyboard::openMenu(bool mainMenu)
{
    const int slot = focusedSlot();
    // The icon menu opens at the icon's centre only for a focused shortcut without mainMenu.
    if (slot && !mainMenu) {
        chooseSlot(slot);
        DeskIcon *icon = m_formmain.Image(slot);
        m_formmain.PopupMenuedit->popup(icon->mapToGlobal(icon->rect().center()));
    } else {
        m_formmain.popupMainMenu(m_formmain.mapToGlobal(QPoint(0, 0)));
    }
}

bool DeskKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    const bool onIcon = qobject_cast<DeskIcon *>(watched) != nullptr;
    // Events of other watched objects pass untouched.
    if (!onIcon && watched != &m_formmain)
        return false;
    if (event->type() == QEvent::FocusOut && onIcon) {
        // Leaving the window keeps the shortcut as the one to come back to.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Other reasons (Tab, a click elsewhere in the window) keep the earlier record.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            m_lastFocusedSlot = static_cast<DeskIcon *>(watched)->slot();
        return false;
    }
    if (event->type() == QEvent::FocusOut && watched == &m_formmain) {
        // The window itself losing the focus to another window means no shortcut held it, so the
        // record is cleared.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
            m_lastFocusedSlot = 0;
        return false;
    }
    if (event->type() == QEvent::ContextMenu) {
        // The Menu key arrives as a context menu request from the keyboard; a mouse's request
        // keeps its own menus.
        const auto *request = static_cast<QContextMenuEvent *>(event);
        if (request->reason() != QContextMenuEvent::Keyboard)
            return false;
        openMenu(request->modifiers().testFlag(Qt::ControlModifier));
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped so keypad arrows and Enter act like the main keys.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F10 && (modifiers == Qt::ShiftModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))) {
        openMenu(modifiers.testFlag(Qt::ControlModifier));
        return true;
    }
    if (key->key() == Qt::Key_Menu && modifiers == Qt::ControlModifier) {
        openMenu(true);
        return true;
    }
    // Ctrl, Alt and other combinations go on to the window's shortcuts; Shift alone is let through
    // for capital letters, but the keys below except text need no modifier.
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;
    const int slot = focusedSlot();
    switch (key->key()) {
    case Qt::Key_Right:
        return modifiers == Qt::NoModifier && moveFocus(MoveDirection::Right);
    case Qt::Key_Left:
        return modifiers == Qt::NoModifier && moveFocus(MoveDirection::Left);
    case Qt::Key_Down:
        return modifiers == Qt::NoModifier && moveFocus(MoveDirection::Down);
    case Qt::Key_Up:
        return modifiers == Qt::NoModifier && moveFocus(MoveDirection::Up);
    case Qt::Key_Home:
    case Qt::Key_End: {
        const std::vector<int> order = slotsInReadingOrder();
        if (modifiers != Qt::NoModifier || order.empty())
            return false;
        m_typeAhead.reset();
        return focusSlot(key->key() == Qt::Key_Home ? order.front() : order.back(), Qt::OtherFocusReason);
    }
    case Qt::Key_Escape:
        // With no shortcut focused, Escape is passed on.
        if (!slot || modifiers != Qt::NoModifier)
            return false;
        clearShortcutFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (slot && modifiers == Qt::NoModifier) {
            m_formmain.launchSlot(slot);
            return true;
        }
        return false;
    case Qt::Key_Delete:
        if (slot && modifiers == Qt::NoModifier) {
            chooseSlot(slot);
            m_formmain.Lschen1->trigger();
            return true;
        }
        return false;
    case Qt::Key_F2:
        if (slot && modifiers == Qt::NoModifier) {
            chooseSlot(slot);
            m_formmain.Schlieen1->trigger();
            return true;
        }
        return false;
    default:
        break;
    }
    // Printable text (a letter, a digit, a blank within a prefix) is type-ahead.
    const QString text = key->text();
    // Control characters and a leading blank are refused; a blank only continues a prefix already
    // typed, such as "My D".
    if (text.isEmpty() || !text.front().isPrint() || (text == QStringLiteral(" ") && m_typeAhead.prefix().isEmpty()))
        return false;
    return typeAhead(text);
}

} // namespace tavrin
