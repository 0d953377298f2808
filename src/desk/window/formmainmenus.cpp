// The desk window's menus: the desk menus ("Meine Desktops" and the desk-name menu) with the
// desk-name field they follow, the main menu, and the tray icon that opens it.

#include "desk/window/formmain.h"

#include "common/platform/x11windows.h"
#include "common/ui/pictures.h"
#include "desk/layout/deskorder.h"
#include "desk/store/desktable.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskmenus.h"
#include "desk/window/eventwatch.h"
#include "desk/window/splashform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>

#include <cstdio>
#include <vector>

namespace tavrin {

namespace {

// Caption of the title item that heads the desk-name menu; deskNameMenuTriggered recognises that
// item by its role, not by this text, and opens the about dialog for it.
const QString kTitleCaption = QStringLiteral("Tavrin Desktop 2.0");

} // namespace

// ---- desk menus ------------------------------------------------------------------------------

QAction *Formmain::addDeskItem(QMenu *menu, QActionGroup *group, const QString &name)
{
    // The item is owned by the menu and joins the given group, so checking one desk unchecks the
    // group's others (a QActionGroup is exclusive unless set otherwise). It starts checked only
    // when its name equals the current desk name in DBEdit2.
    auto *item = new QAction(name, menu);
    setDeskMenuRole(item, DeskMenuRole::DeskItem);
    item->setCheckable(true);
    group->addAction(item);
    item->setChecked(name == DBEdit2);
    menu->addAction(item);
    return item;
}

// Both desk menus are emptied and refilled from the table, so they always list the same desks.
// Items are deleted as well as removed, because removeAction alone leaves them alive as children
// of the menu.
void Formmain::RebuildDeskMenus()
{
    ListBox1.clear();
    for (QMenu *menu : {wechseln1, PopupMenu3}) {
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            menu->removeAction(item);
            delete item;
        }
    }

    DeskTable &table = m_app.table();
    {
        // The guard lives only for the walk over every record that collects the desk names; the
        // block ends it before the menus are built.
        ControlsDisabled suspended(table);
        table.first();
        while (!table.eof()) {
            ListBox1 << table.field(QStringLiteral("desktop"));
            table.next();
        }
    }
    // The names are sorted by the default locale, and both menus take this one list, so both show
    // the desks in the same order.
    sortDeskNames(ListBox1, QLocale());

    for (const QString &name : std::as_const(ListBox1))
        addDeskItem(wechseln1, m_wechseln1Group, name);
    // Only the desk-name menu gets the title item, placed first and above its desks; the switch
    // menu holds desks alone.
    auto *title = new QAction(kTitleCaption, PopupMenu3);
    setDeskMenuRole(title, DeskMenuRole::TitleItem);
    PopupMenu3->addAction(title);
    for (const QString &name : std::as_const(ListBox1))
        addDeskItem(PopupMenu3, m_popupMenu3Group, name);
}

// Switches to the desk named by the triggered item, which may come from either desk menu. The
// current icon positions are stored before the table moves to another record.
void Formmain::Button1Click(QAction *item)
{
    const QString name = item->text();
    // An error ends the switch where it happened: no move, the window and the flags stay as they are.
    if (!StoreIconPositions())
        return;
    try {
        m_app.table().locate(name);
    } catch (const StoreError &error) {
        m_app.showError(error);
        return;
    }
    show();
    raise();
    activateWindow();
    // The triggered item is checked in its own menu, and checkDeskInMenus then checks the same
    // name in the other one.
    item->setChecked(true);
    checkDeskInMenus(name);
}

// Refreshes only the desk-name menu's check mark before it opens, so it shows the desk in DBEdit2
// at that moment.
void Formmain::PopupMenu3Popup()
{
    checkDeskInMenus(DBEdit2, DeskMenus::DeskNameMenu);
}

// SwitchMenu leaves the desk-name menu alone, DeskNameMenu leaves the switch menu alone, and any
// other value updates both. A name with no matching item changes nothing in that menu.
void Formmain::checkDeskInMenus(const QString &name, DeskMenus menus)
{
    if (menus != DeskMenus::SwitchMenu) {
        if (QAction *item = findMenuItemByCaption(PopupMenu3, name))
            item->setChecked(true);
    }
    if (menus != DeskMenus::DeskNameMenu) {
        if (QAction *item = findMenuItemByCaption(wechseln1, name))
            item->setChecked(true);
    }
}

// The position arrives in the desk-name label's own coordinates and is mapped to the global screen
// for the popup.
void Formmain::deskNameMenuRequested(QPoint position)
{
    PopupMenu3Popup();
    PopupMenu3->popup(DBText1->mapToGlobal(position));
}

// The title item opens the about dialog; every other item in this menu is a desk and switches to
// it.
void Formmain::deskNameMenuTriggered(QAction *item)
{
    if (deskMenuRole(item) == DeskMenuRole::TitleItem)
        TavrinSoftDesktop101Click();
    else
        Button1Click(item);
}

// Sets only the stored name from the current record's "desktop" field, without the label, drawing
// and tray updates that DBEdit2Change performs.
void Formmain::followCurrentDesk()
{
    DBEdit2 = m_app.table().field(QStringLiteral("desktop"));
}

// An empty name still updates the label, the setting and the tray hint, but draws nothing and
// leaves the label where it is. While the window is starting up, the drawing is only marked as
// pending in m_drawPending.
void Formmain::DBEdit2Change(const QString &name)
{
    DBEdit2 = name;
    setAccessibleDescription(name);
    DBText1->setText(name);
    DBText1->adjustSize();
    m_app.updateDefaultDeskSetting();
    if (!name.isEmpty()) {
        if (m_startingUp)
            m_drawPending = true;
        else
            DrawCurrentDesk();
        placeDeskNameLabelLeft();
    }
    // A StatusNotifier host asks for the hint when it shows it, not on every pointer move.
    LMDTrayIcon1MouseMove();
}

// Modal: exec returns once the dialog closes, and the dialog is destroyed with the stack frame.
void Formmain::TavrinSoftDesktop101Click()
{
    SplashForm about(m_app, this);
    about.exec();
}

// ---- main menu and tray icon ------------------------------------------------------------------

void Formmain::createMainMenu()
{
    // wechseln1 must already exist, since it is added as a submenu below. The order of the add
    // calls is the order of the menu's entries.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QFont menuFont(QStringLiteral("Tahoma"));
    menuFont.setPointSize(8);
    PopupMenu1->setFont(menuFont);
    // The look comes with the first opening: until a menu opens, nothing needs the style-sheet
    // machinery, and a start-up is faster and smaller without it.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        // The empty check makes the style sheet apply only on the first opening; later openings
        // keep it.
        if (PopupMenu1->styleSheet().isEmpty())
            PopupMenu1->setStyleSheet(mainMenuStyleSheet());
    });

    TavrinSoftDesktop101 = addMenuItem(PopupMenu1, "TavrinSoftDesktop101", QStringLiteral("Tavrin Desktop 2.5"),
                                       pictures::kAppIcon);
    PopupMenu1->addMenu(wechseln1);
    wechseln1->menuAction()->setObjectName(QStringLiteral("wechseln1"));
    Einstellungen1 = addSubmenu(PopupMenu1, "Einstellungen1", QStringLiteral("Desktop"));
    Neu2 = addMenuItem(Einstellungen1, "Neu2", QStringLiteral("Neu"), pictures::kNewDeskGlyph);
    Umbenennen1 = addMenuItem(Einstellungen1, "Umbenennen1", QStringLiteral("Umbenennen"),
                              pictures::kRenameGlyph);
    Lschen2 = addMenuItem(Einstellungen1, "Lschen2", QStringLiteral("Löschen"),
                          pictures::kDeleteGlyph);
    Sicherungen1 = addMenuItem(Einstellungen1, "Sicherungen1", QStringLiteral("Sicherungen..."));
    Neu1 = addSubmenu(PopupMenu1, "Neu1", QStringLiteral("Neue Verknüpfung "));
    Verknpfung1 = addMenuItem(Neu1, "Verknpfung1", QStringLiteral("mit einer Datei"),
                              pictures::kFileGlyph);
    Ordner1 = addMenuItem(Neu1, "Ordner1", QStringLiteral("mit einem Ordner"), pictures::kFolderGlyph);
    N2 = addMenuSeparator(PopupMenu1, "N2");
    WindowsDesktop1 = addMenuItem(PopupMenu1, "WindowsDesktop1", QStringLiteral("Windows Desktop"));
    N1 = addMenuSeparator(PopupMenu1, "N1");
    AmRasterausrichtenx = addMenuItem(PopupMenu1, "AmRasterausrichtenx", QStringLiteral("Am Raster ausrichten"));
    // Hidden from the menu; its handler runs the same grid snap and store that a dropped drag
    // does.
    AmRasterausrichtenx->setVisible(false);
    Einstellungen2 = addMenuItem(PopupMenu1, "Einstellungen2", QStringLiteral("Einstellungen"));
    N3 = addMenuSeparator(PopupMenu1, "N3");
    Tools1 = addSubmenu(PopupMenu1, "Tools1", QStringLiteral("Extras"));
    Alarm1 = addMenuItem(Tools1, "Alarm1", QStringLiteral("Alarm"), pictures::kAlarmGlyph);
    Kalender1 = addMenuItem(Tools1, "Kalender1", QStringLiteral("Kalender"),
                            pictures::kCalendarGlyph);
    Rechner1 = addMenuItem(Tools1, "Rechner1", QStringLiteral("Rechner"),
                           pictures::kCalculatorGlyph);
    Hilfe1 = addMenuItem(PopupMenu1, "Hilfe1", QStringLiteral("Hilfe"));
    N4 = addMenuSeparator(PopupMenu1, "N4");
    Beenden1 = addMenuItem(PopupMenu1, "Beenden1", QStringLiteral("Beenden"),
                           pictures::kExitGlyph);

    connect(TavrinSoftDesktop101, &QAction::triggered, this, &Formmain::TavrinSoftDesktop101Click);
    connect(WindowsDesktop1, &QAction::triggered, this, &Formmain::WindowsDesktop1Click);
    connect(AmRasterausrichtenx, &QAction::triggered, this, &Formmain::AmRasterausrichtenxClick);
    connect(Beenden1, &QAction::triggered, this, &Formmain::Beenden1Click);
}

void Formmain::popupMainMenu(QPoint globalPosition)
{
    PopupMenu1->popup(globalPosition);
}

void Formmain::WindowsDesktop1Click()
{
    // Without a notification area nothing would bring the window back.
    if (!trayHostPresent())
        return;
    // Hiding is told to listeners through deskWindowHidden; the tray's own toggle in
    // LMDTrayIcon1MouseDown hides without this signal.
    hide();
    Q_EMIT deskWindowHidden();
}

void Formmain::ImagebackDblClick()
{
    WindowsDesktop1Click();
}

// Only a left double-click that reaches the window itself, on the background, hides it; the other
// buttons are ignored.
void Formmain::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        ImagebackDblClick();
}

void Formmain::AmRasterausrichtenxClick()
{
    AlignIconsToGrid();
}

void Formmain::Beenden1Click()
{
    close();
}

void Formmain::createTrayIcon()
{
    // The tray's context menu is the main menu, so the tray's menu request opens PopupMenu1. The
    // hint is set at once, before any pointer move.
    LMDTrayIcon1 = new QSystemTrayIcon(QIcon(loadPicture(pictures::kAppIcon)));
    LMDTrayIcon1->setObjectName(QStringLiteral("LMDTrayIcon1"));
    LMDTrayIcon1->setContextMenu(PopupMenu1);
    LMDTrayIcon1MouseMove();
    connect(LMDTrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { trayIconActivated(int(reason)); });
}

void Formmain::showTrayIcon()
{
    // The icon is made on the first call only; later calls show the same icon again.
    if (!LMDTrayIcon1)
        createTrayIcon();
    // Asked for also without a notification area: Qt docks the icon as soon as one appears.
    LMDTrayIcon1->show();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        std::fputs("tavrindesktop: no notification area found; the tray icon shows once one appears, and "
                   "until then the desk window stays in view.\n",
                   stderr);
    watchTrayIconWindow();
}

bool Formmain::trayHostPresent() const
{
    // A value set in m_trayHostPresent decides alone. Without one, a tray host counts as present
    // only when the icon exists and Qt reports a system tray.
    return m_trayHostPresent.value_or(LMDTrayIcon1 && QSystemTrayIcon::isSystemTrayAvailable());
}

void Formmain::watchTrayIconWindow()
{
    // The release and the pointer moves over the icon reach us through the widget that shows it,
    // made anew whenever a notification area takes the icon.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // A widget of Qt's tray-widget class that is not already watched replaces the watched one.
        // When several such widgets exist, the last one listed wins.
        if (widget->inherits("QSystemTrayIconSys") && widget != m_trayIconWindow) {
            m_trayIconWindow = widget;
            widget->setMouseTracking(true);
            delete m_trayIconWatch; // a widget found before no longer shows the icon
            m_trayIconWatch = new EventWatch(widget, this, [this](QEvent *event) { trayIconWindowEvent(event); });
        }
    }
}

void Formmain::trayIconActivated(int reason)
{
    // A notification area that came after the start shows the icon in a widget made then.
    watchTrayIconWindow();
    // The tray reports a left press as Trigger and the second press of a double-click as
    // DoubleClick; both toggle the window.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        LMDTrayIcon1MouseDown(Qt::LeftButton);
}

void Formmain::trayIconWindowEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter || event->type() == QEvent::ToolTip)
        LMDTrayIcon1MouseMove();
    else if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        LMDTrayIcon1Click();
}

// Does nothing before the tray icon exists. The hint names the current desk, for example "Tavrin
// Desktop: Arbeit".
void Formmain::LMDTrayIcon1MouseMove()
{
    if (LMDTrayIcon1)
        LMDTrayIcon1->setToolTip(QStringLiteral("Tavrin Desktop: ") + DBEdit2);
}

// Toggles the window: a visible window is hidden, a hidden one is shown through showDeskWindow.
void Formmain::LMDTrayIcon1MouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    if (isVisible()) {
        hide();
        return;
    }
    showDeskWindow();
}

void Formmain::showDeskWindow()
{
    // Once the window has closed, the tray no longer brings it back.
    if (m_hasClosed)
        return;
    // Only the minimised bit is cleared, so a maximised state survives the show.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Collects the native ids of this program's top-level windows and passes them as the ones to keep
// to iconifyTopLevelWindows. Only windows already created are asked, because winId() would
// otherwise create a native window just to read its id.
void Formmain::LMDTrayIcon1Click()
{
    std::vector<quint32> keep;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isWindow() && widget->testAttribute(Qt::WA_WState_Created))
            keep.push_back(quint32(widget->winId()));
    iconifyTopLevelWindows(keep);
}

} // namespace tavrin
