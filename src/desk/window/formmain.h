#pragma once

#include "common/desktop/launcher.h"
#include "common/desktop/picturecache.h"
#include "common/desktop/targeticoncache.h"
#include "desk/layout/monitorlayout.h"
#include "desk/store/deskcolumns.h"

#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QAction;
class QActionGroup;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QLabel;
class QMenu;
class QScreen;
class QSystemTrayIcon;

namespace tavrin {

class BackgroundPicture;
class DeskApplication;
class DeskCaption;
class DeskIcon;
class DeskKeyboard;
class DeskMenuStyle;
class EventWatch;
class SplashForm1;

// The full-screen desk window: shows the current desk (background colour and picture, the icons
// and captions of its shortcuts, the desk name), lets the user launch, drag and align the icons,
// and switch desks through the desk menus. It reads and writes the desk through the application's
// desk table and follows the table's cursor through the desk-name field.
class Formmain : public QWidget {
    Q_OBJECT
public:
    explicit Formmain(DeskApplication &app, QWidget *parent = nullptr);
    ~Formmain() override;

    // The font families of the texts a start-up draws before the window is shown.
    static QStringList startupFontFamilies();

    // Start-up: settings, table, menus, label placement, default desk, language. The start-up
    // splash shows once the window is first on screen.
    void FormCreate();

    // Rebuilds the whole picture from the record under the table cursor. Conversion errors and
    // picture errors are shown in an error box. The targets' icons and the decoded background
    // picture are kept between drawings while their files stay unchanged; a change of the icon
    // theme or of the screen drops them.
    void DrawCurrentDesk();

    // The slot (1..48) whose icon the pointer last moved over without the left button held, as
    // text; "Editverk" until the first such move.
    QString Editverk = QStringLiteral("Editverk");
    // Writes the positions of all 48 icons into the current desk record and posts it. Stores
    // nothing with no desk, or while a blank new record is pending. False when an error was shown.
    // A failed store (the table locked by another program beyond its busy time) stays pending and
    // is tried once more by the next store, at the latest when the window closes; when that fails
    // too, the icons go back to the positions the table holds.
    bool StoreIconPositions();
    // Snaps every shown icon to the grid (its caption follows), then stores the positions. A
    // shortcut shown inside the window away from its stored place outside stays where it is shown.
    void AlignIconsToGrid();
    // Opens the target of a slot with its parameters. A target that is not there, a broken launcher
    // file or a program that cannot be started is told in the message window ("msslaunch" and the
    // path). A launcher file that is not trusted asks first (LaunchGuard).
    void launchSlot(int slot);

    // The names of all desks, sorted without regard to letter case; the source of the desk menus.
    QStringList ListBox1;
    // The desk-name field: the name of the desk under the table cursor as last reported.
    QString DBEdit2;
    void RebuildDeskMenus();
    // A desk item was chosen: store the positions, move to that desk, show the window, set flags.
    void Button1Click(QAction *item);
    // Before the desk-name menu opens: check the item of the current desk.
    void PopupMenu3Popup();
    // The desk-name field changed: save the default desk setting (the file is written only when its
    // content differs), draw the desk, re-place the label. During FormCreate the desk is drawn once,
    // when the start-up has chosen the desk it ends on.
    void DBEdit2Change(const QString &name);
    // The desk-name field takes the name of the record under the table cursor, for a window that
    // has moved the cursor itself (the change handler has drawn the desk when the name changed).
    void followCurrentDesk();
    // Which of the desk menus an operation acts on.
    enum class DeskMenus
    {
        Both,
        SwitchMenu,  // "Meine Desktops" (wechseln1) alone
        DeskNameMenu // the desk-name menu (PopupMenu3) alone
    };
    // Sets the checked flag on the item whose caption is `name` (as findMenuItemByCaption finds
    // it) in the desk menus; the other items of the menu lose theirs.
    void checkDeskInMenus(const QString &name, DeskMenus menus = DeskMenus::Both);
    // Ends the program on a request from outside (session end, SIGTERM): puts away any modal box,
    // whose own event loop would otherwise keep running, then closes the window as usual.
    void endOnRequest();
    // True once the window has been closed (the program is ending), also when that happened
    // before the main event loop ran, for example during an error box at start-up.
    bool hasClosed() const { return m_hasClosed; }
    // The display settings changed: fit the window to the new screen, re-place the label and the
    // shortcuts.
    void DisplayChange(QSize screenSize);

    // ---- monitors (formmainscreens.cpp) -----------------------------------------------------
    // Whether the desk covers every monitor ("Auf allen Bildschirmen") or the primary alone.
    bool coversAllScreens() const { return m_allScreens; }
    // Switches between all monitors and the primary alone; the window covers them at once.
    void setCoversAllScreens(bool allScreens);
    // The first showing: maximised on the primary monitor where the desk covers it alone, a
    // plain window of the rectangle around them where it spans several (a window manager
    // maximises a window to one monitor).
    void showOnMonitors();
    // The monitors the desk covers, in desk coordinates (the primary's top-left is the origin;
    // stored positions are in these coordinates).
    const DeskMonitors &monitors() const { return m_monitors; }
    // Where the primary monitor's top-left is in the window: shown = stored + deskOrigin().
    QPoint deskOrigin() const { return m_origin; }
    // The monitors that placing, snapping and drops use: the window alone while it covers one
    // monitor (a window resized by hand keeps the rule of one window).
    DeskMonitors placementMonitors() const;
    // Tests stand in for monitors that come and go: the geometries (virtual desktop) of the
    // monitors besides the primary; nullopt: the screens the platform reports. Covers them at once.
    void setOtherScreensForTest(std::optional<std::vector<QRect>> screens);

    BackgroundPicture *Imageback = nullptr;
    DeskIcon *Image(int slot) const { return m_icons.at(std::size_t(slot - 1)); }
    DeskCaption *Label(int slot) const { return m_captions.at(std::size_t(slot - 1)); }
    QLabel *DBText1 = nullptr;
    QMenu *wechseln1 = nullptr;  // "Meine Desktops"
    QMenu *PopupMenu3 = nullptr; // the desk-name menu
    // The icon menu: opens on a right-click on an icon (never on a caption); its commands act on
    // the hovered slot `Editverk` and are connected by the shortcut commands.
    QMenu *PopupMenuedit = nullptr;
    QAction *Schlieen1 = nullptr;    // "Eigenschaften"
    QAction *Kopieren1 = nullptr;    // "Kopieren"
    QAction *Verschieben1 = nullptr; // "Verschieben"
    QAction *Lschen1 = nullptr;      // "Löschen"
    SplashForm1 *startupSplash() const;
    // The desk with the keyboard.
    DeskKeyboard *keyboard() const { return m_keyboard; }

    // ---- main menu and tray icon -------------------------------------------------------------
    // The main menu, opened by a right-click on the background and a right press on the tray
    // icon. The items stand in the menu's order; the windows built on the desk window connect
    // the items whose work is theirs.
    QMenu *PopupMenu1 = nullptr;
    QAction *TavrinSoftDesktop101 = nullptr; // "Tavrin Desktop 2.5": the about window
    // wechseln1 ("Meine Desktops") above
    QMenu *Einstellungen1 = nullptr; // "Desktop"
    QAction *Neu2 = nullptr;         // "Neu"
    QAction *Umbenennen1 = nullptr;  // "Umbenennen"
    QAction *Lschen2 = nullptr;      // "Löschen"
    QAction *Sicherungen1 = nullptr; // "Sicherungen...": the snapshots window (desk/desks)
    QMenu *Neu1 = nullptr;           // "Neue Verknüpfung "
    QAction *Verknpfung1 = nullptr;  // "mit einer Datei"
    QAction *Ordner1 = nullptr;      // "mit einem Ordner"
    QAction *N2 = nullptr;
    QAction *WindowsDesktop1 = nullptr; // "Windows Desktop": hides the desk window
    QAction *N1 = nullptr;
    QAction *AmRasterausrichtenx = nullptr; // hidden: aligns the icons to the grid
    QAction *Einstellungen2 = nullptr;      // "Einstellungen": the settings window
    QAction *N3 = nullptr;
    QMenu *Tools1 = nullptr;        // "Extras"
    QAction *Alarm1 = nullptr;      // "Alarm"
    QAction *Kalender1 = nullptr;   // "Kalender"
    QAction *Rechner1 = nullptr;    // "Rechner"
    QAction *Hilfe1 = nullptr;      // "Hilfe"
    QAction *N4 = nullptr;
    QAction *Beenden1 = nullptr;    // "Beenden": closes the window, which ends the program

    // Opens the main menu at a global position.
    void popupMainMenu(QPoint globalPosition);

    // The tray icon, present from the desk window's first showing to the end (made then: making
    // it asks the session bus for a notification area).
    QSystemTrayIcon *LMDTrayIcon1 = nullptr;
    // Makes the tray icon and asks for it to be shown; without a notification area yet says so once
    // on standard error. The icon stays asked for: it docks whenever a notification area appears
    // (also one started after the program, or again after the panel restarts). Called once the
    // desk window is first on screen.
    void showTrayIcon();
    // Whether a notification area shows the icon now: the behaviour that needs a way back to a
    // hidden desk window ("Windows Desktop", a double-click on the background) follows it.
    bool trayHostPresent() const;
    // Tests stand in for a notification area that the offscreen platform lacks.
    void setTrayHostPresent(bool present) { m_trayHostPresent = present; }
    // Renews the tray hint: "Tavrin Desktop: " and the current desk's name.
    void LMDTrayIcon1MouseMove();
    // Left press on the tray icon: hides a shown desk window, shows and raises a hidden one.
    void LMDTrayIcon1MouseDown(Qt::MouseButton button);
    // Shows the desk window (also an iconified one) and brings it to the front: for the tray icon
    // and for a second start of the program, which hands over to this one.
    void showDeskWindow();

Q_SIGNALS:
    // The window was closed and the settings are written: the program ends.
    void closed();
    // The start-up splash has gone; the settings window shows now when the user wants it.
    void startupSplashFinished();
    // The desk window was hidden by "Windows Desktop" or a double-click on the background.
    void deskWindowHidden();
    // Files, folders or launcher files were dropped on an empty place of the desk.
    // `iconPosition` is where the top-left of a dragged icon would be at the drop point, before
    // it is snapped to the grid, in desk coordinates (the primary monitor's top-left is 0, 0).
    void filesDropped(const QStringList &paths, QPoint iconPosition);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Tab and Shift+Tab anywhere on the desk move between the shortcuts (DeskKeyboard).
    bool focusNextPrevChild(bool next) override;

private:
    // The desk-name label's right edge stays 30 pixels from the screen's right edge; its top is
    // 60 pixels above the screen's bottom.
    void placeDeskNameLabel();
    void placeDeskNameLabelLeft();
    // Where a slot's shortcut is stored: where its icon stands, or, for a shortcut shown inside
    // the window away from a stored place outside it and not moved since, that stored place.
    QPoint storedPosition(int slot) const;
    // Opens the target of a slot as launchSlot does, with paths dropped onto the slot's icon given
    // to its program after the parameters. Only a program takes dropped paths (an executable file or a launcher file's application):
    // for any other target nothing happens and the result is false.
    bool launchSlotWithFiles(int slot, const QStringList &droppedPaths);
    // Opens the about window modally.
    void TavrinSoftDesktop101Click();
    // Hides the desk window (and, through deskWindowHidden, a shown settings window). Does
    // nothing where no notification area exists, since the tray icon is then no way back.
    void WindowsDesktop1Click();
    void ImagebackDblClick();
    void AmRasterausrichtenxClick();
    void Beenden1Click();
    // Left release on the tray icon: the user's other top-level windows are iconified.
    void LMDTrayIcon1Click();
    // Shows the tray icon and the start-up splash once the window is first on screen.
    void watchFirstExposure();
    // The pointer moves over the tray icon and its releases, from the widget that shows it.
    void trayIconWindowEvent(QEvent *event);
    void watchTrayIconWindow();
    // The slot whose shown icon or caption is at `position` (window coordinates); 0 for none.
    int slotAt(QPoint position) const;
    // Whether a drop of local files at `position` can be taken: on an empty place, or on a
    // program's shortcut.
    bool acceptsDropAt(QPoint position, const QStringList &paths) const;
    LaunchPlan planSlotLaunch(int slot, const QStringList &droppedPaths) const;
    void createMainMenu();
    void createTrayIcon();
    void trayIconActivated(int reason);
    void screenGeometryChanged(const QRect &geometry);
    // Covers a screen: follows its changes, takes its place and size (a display change).
    void coverScreen(QScreen *screen);
    // Shows every shortcut whose stored place lies outside the window at a free place of the
    // grid inside it; their stored places stay as they are (see storedPosition).
    void placeShortcutsInWindow();
    void iconMousePressed(int slot, QPoint position, Qt::MouseButton button);
    void iconMouseMoved(int slot, QPoint position, Qt::MouseButtons buttons);
    void iconMouseReleased(int slot, Qt::MouseButton button);
    void deskNameMenuRequested(QPoint position);
    void deskNameMenuTriggered(QAction *item);
    void setWindowColour(const QColor &colour);
    void setCaptionColour(const QColor &colour);
    QColor colourField(const QString &column) const;
    void drawSlots();
    // Moves the shown icons and their captions to the positions the table holds.
    void placeIconsAsStored();
    // The program ends: a pending store of positions is tried once more, without a box.
    void storeUnstoredPositionsAtEnd();
    void drawPendingDesk();
    void decodeStartPictureAhead();
    void drawBackgroundPicture(const QColor &windowColour);
    QAction *addDeskItem(QMenu *menu, QActionGroup *group, const QString &name);
    void showStartupSplash();
    QSize screenSize() const;
    // Covers the primary monitor, and with coversAllScreens() every other one: one window over
    // the rectangle around them, the desk's colour and picture on each, the shortcuts shown at
    // their stored places where a monitor holds them (placeShortcutsInWindow otherwise).
    // `leaving` is a screen being removed, left out.
    void coverMonitors(const QScreen *leaving = nullptr);
    // Follows the screens other than the primary: their coming, going and changes of geometry.
    void watchScreens();
    // The size a stretched picture is made at: the primary monitor's area.
    QSize pictureSize() const;

    DeskApplication &m_app;
    std::array<DeskIcon *, kSlotCount> m_icons{};
    std::array<DeskCaption *, kSlotCount> m_captions{};
    DeskKeyboard *m_keyboard = nullptr;
    QActionGroup *m_wechseln1Group = nullptr;
    QActionGroup *m_popupMenu3Group = nullptr;
    DeskMenuStyle *m_deskMenuStyle = nullptr;
    QPointer<SplashForm1> m_splash;
    // A left press on an icon, until its release: where it went down (in window coordinates) and
    // whether the pointer has since gone the drag distance, which makes it a drag.
    struct IconPress {
        int slot = 0;
        QPoint at;
        bool dragging = false;
    };
    std::optional<IconPress> m_iconPress;
    bool m_firstExposurePending = false;
    QSize m_screenSize;
    QPointer<QScreen> m_screen; // the screen covered: the primary one
    // Per slot: where a shortcut shown away from its stored place is stored, and where it is shown.
    struct ShownElsewhere {
        bool active = false;
        QPoint stored;
        QPoint shown;
    };
    std::array<ShownElsewhere, kSlotCount> m_shownElsewhere{};
    bool m_hasClosed = false;
    // The last StoreIconPositions() failed: its edit is pending, to be tried once more.
    bool m_positionsUnstored = false;
    // Set by tests in place of the notification area's presence.
    std::optional<bool> m_trayHostPresent;
    QPointer<QObject> m_trayIconWindow; // the widget that shows the tray icon, once found
    EventWatch *m_trayIconWatch = nullptr; // its events, for trayIconWindowEvent
    TargetIconCache m_iconCache;
    PictureCache m_pictureCache;
    // Set while FormCreate runs: desk changes then only mark the desk to be drawn at its end.
    bool m_startingUp = false;
    bool m_drawPending = false;
    // The monitors covered (formmainscreens.cpp).
    bool m_allScreens = true;
    bool m_spanned = false; // the window spans several monitors (not maximised)
    DeskMonitors m_monitors;
    QPoint m_origin;
    // After a change of display the primary leaves the height of a task bar free at its bottom.
    bool m_taskbarFree = false;
    std::optional<std::vector<QRect>> m_otherScreensForTest;
};

} // namespace tavrin
