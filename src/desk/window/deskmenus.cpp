/*
 * Marks menu actions with a role in a dynamic property, finds items by caption, builds main-menu
 * items with object names and paints the marked desk and title items through a proxy style.
 * DeskMenuStyle finds the action being painted by hit-testing the centre of the item's rectangle
 * in its menu, reads the role from the property and paints only marked items itself. Roles must be
 * set with setDeskMenuRole before the menu paints; an unmarked action reads as Other.
 */
#include "desk/window/deskmenus.h"

#include "common/ui/pictures.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace tavrin {

namespace {

// An action without this property gives an invalid QVariant whose toInt is 0, which is Other, the
// first enumerator.
const char kRoleProperty[] = "deskMenuRole";

QString withoutAccelerators(QString caption)
{
    // "&Neu" becomes "Neu".
    return caption.remove(QLatin1Char('&'));
}

} // namespace

void setDeskMenuRole(QAction *action, DeskMenuRole role)
{
    action->setProperty(kRoleProperty, int(role));
}

DeskMenuRole deskMenuRole(const QAction *action)
{
    return action ? DeskMenuRole(action->property(kRoleProperty).toInt()) : DeskMenuRole::Other;
}

QAction *findMenuItemByCaption(const QMenu *menu, const QString &caption)
{
    // Both sides are stripped, so "&neu" finds an item shown as "&Neu".
    const QString wanted = withoutAccelerators(caption);
    for (QAction *action : menu->actions())
        if (withoutAccelerators(action->text()).compare(wanted, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

DeskMenuStyle::DeskMenuStyle(std::function<QString()> currentDeskName)
    : m_currentDeskName(std::move(currentDeskName))
{
}

void DeskMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const auto *menu = qobject_cast<const QMenu *>(widget);
    // An action is looked up only for a menu item painted in a QMenu; everything else gets null
    // and so Other.
    const QAction *action =
        (element == CE_MenuItem && item && menu) ? menu->actionAt(item->rect.center()) : nullptr;
    const DeskMenuRole role = deskMenuRole(action);
    // A role other than Other therefore implies item, menu and action are non-null, as used below.
    if (role == DeskMenuRole::Other) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    const bool selected = item->state & State_Selected;
    const QPalette &palette = item->palette;
    QColor background = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Window);
    const QColor text =
        selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::WindowText);
    // The title colour and the current desk's yellow replace the highlight even for a selected
    // item; the desk name must equal the action text exactly.
    if (role == DeskMenuRole::TitleItem)
        background = QColor(0, 128, 0);
    else if (action->text() == m_currentDeskName())
        background = QColor(255, 255, 0);

    // Saving and restoring keeps the pen and font changes from reaching the base style's later
    // items.
    painter->save();
    painter->fillRect(item->rect, background);
    painter->setPen(text);
    painter->setFont(item->font);
    const QRect textRect = item->rect.adjusted(5, 0, 0, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic,
                      action->text());
    painter->restore();
}

QAction *addMenuItem(QMenu *menu, const char *name, const QString &caption, const char *glyph)
{
    // The menu becomes the parent of the action; without a glyph no icon is set or shown.
    auto *item = glyph ? new QAction(loadGlyph(glyph), caption, menu) : new QAction(caption, menu);
    item->setObjectName(QString::fromLatin1(name));
    item->setIconVisibleInMenu(glyph != nullptr);
    menu->addAction(item);
    return item;
}

QAction *addMenuSeparator(QMenu *menu, const char *name)
{
    QAction *item = menu->addSeparator();
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QMenu *addSubmenu(QMenu *menu, const char *name, const QString &caption)
{
    auto *submenu = new QMenu(caption, menu);
    submenu->setObjectName(QString::fromLatin1(name));
    // The submenu and its menu action share the name, so a lookup by name finds either.
    submenu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->addMenu(submenu);
    return submenu;
}

QString mainMenuStyleSheet()
{
    return QStringLiteral(
        "QMenu { background-color: palette(button); color: palette(window-text); border: 1px solid palette(mid); }"
        "QMenu::item { padding: 3px 20px 3px 28px; border: 1px solid transparent; background-color: transparent; }"
        "QMenu::item:selected { background-color: palette(highlight); border: 1px solid palette(highlight);"
        " color: palette(window-text); }"
        "QMenu::item:disabled { color: #808080; }"
        "QMenu::icon { position: absolute; left: 4px; width: 16px; height: 16px; }"
        "QMenu::separator { height: 1px; background: palette(mid); margin: 3px 2px 3px 26px; }"
        "QMenu::indicator { left: 4px; width: 16px; height: 16px; }");
}

} // namespace tavrin
