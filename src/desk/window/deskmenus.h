#pragma once

#include <QProxyStyle>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace tavrin {

// What an item of the desk menus is; kept on the action so the painting code can tell them apart.
enum class DeskMenuRole
{
    Other,
    DeskItem,
    TitleItem
};
void setDeskMenuRole(QAction *action, DeskMenuRole role);
DeskMenuRole deskMenuRole(const QAction *action);

// The first direct item of `menu` whose caption equals `caption` when letter case and accelerator
// marks ("&") are ignored; nullptr when there is none.
QAction *findMenuItemByCaption(const QMenu *menu, const QString &caption);

// The builders of the main menu. An item with an optional picture: our own glyph (a name of
// common/ui/pictures.h), the same on every desktop, read when the menu first shows it. Each item,
// separator and submenu carries `name` as its object name.
QAction *addMenuItem(QMenu *menu, const char *name, const QString &caption, const char *glyph = nullptr);
QAction *addMenuSeparator(QMenu *menu, const char *name);
QMenu *addSubmenu(QMenu *menu, const char *name, const QString &caption);

// The look of the main menu: Tahoma 8 point, button-face background and icon column, a 24-pixel
// icon column, the selected item filled and framed in the highlight colour with its text in the
// window-text colour, disabled items in the inactive-caption colour. The menu takes it when it
// first opens: until then nothing needs the style-sheet machinery.
QString mainMenuStyleSheet();

// Paints the desk items and the title item of the desk menus; every other item is left to the base
// style. A desk item gets the prepared background (highlight when selected, else the menu colour),
// or yellow when it names the current desk; the title item is always green. The caption is drawn
// 5 pixels in from the left, on one line, vertically centred; no check mark is shown.
class DeskMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit DeskMenuStyle(std::function<QString()> currentDeskName);
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

private:
    std::function<QString()> m_currentDeskName;
};

} // namespace tavrin
