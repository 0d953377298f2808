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

DeskKeyboard::DeskKeyboard(Formmain &formmain) : QObject(&formmain), m_formmain(formmain)
{
    formmain.installEventFilter(this);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        formmain.Image(slot)->installEventFilter(this);
}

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
    const auto *icon = qobject_cast<const DeskIcon *>(QApplication::focusWidget());
    return icon && icon->window() == &m_formmain ? icon->slot() : 0;
}

bool DeskKeyboard::moveFocus(bool next)
{
    const std::vector<int> order = slotsInReadingOrder();
    if (order.empty())
        return false;
    const auto current = std::find(order.begin(), order.end(), focusedSlot());
    std::size_t index = 0;
    if (current == order.end())
        index = next ? 0 : order.size() - 1;
    else if (next)
        index = (std::size_t(current - order.begin()) + 1) % order.size();
    else
        index = (std::size_t(current - order.begin()) + order.size() - 1) % order.size();
    m_formmain.Image(order[index])->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void DeskKeyboard::chooseSlot(int slot)
{
    m_formmain.Editverk = QString::number(slot);
}

void DeskKeyboard::openMenu()
{
    if (const int slot = focusedSlot()) {
        chooseSlot(slot);
        DeskIcon *icon = m_formmain.Image(slot);
        m_formmain.PopupMenuedit->popup(icon->mapToGlobal(icon->rect().center()));
    } else {
        m_formmain.popupMainMenu(m_formmain.mapToGlobal(m_formmain.rect().center()));
    }
}

bool DeskKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    const bool onIcon = qobject_cast<DeskIcon *>(watched) != nullptr;
    if (!onIcon && watched != &m_formmain)
        return false;
    if (event->type() == QEvent::ContextMenu) {
        // The Menu key arrives as a context menu request from the keyboard; a mouse's request
        // keeps its own menus.
        if (static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Keyboard)
            return false;
        openMenu();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        openMenu();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        return moveFocus(true);
    case Qt::Key_Left:
    case Qt::Key_Up:
        return moveFocus(false);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const int slot = focusedSlot()) {
            m_formmain.launchSlot(slot);
            return true;
        }
        return false;
    case Qt::Key_Delete:
        if (const int slot = focusedSlot()) {
            chooseSlot(slot);
            m_formmain.Lschen1->trigger();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace tavrin
