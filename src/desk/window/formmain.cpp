#include "desk/window/formmain.h"

#include "common/ui/accelerators.h"
#include "common/desktop/launcher.h"
#include "common/desktop/picturefile.h"
#include "common/desktop/windowhints.h"
#include "common/lang/messagekeys.h"
#include "common/platform/x11windows.h"
#include "common/ui/pictures.h"
#include "desk/store/desktable.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskcolour.h"
#include "desk/window/deskkeyboard.h"
#include "desk/window/deskmenus.h"
#include "desk/layout/deskgeometry.h"
#include "desk/layout/deskorder.h"
#include "desk/layout/designlayout.h"
#include "desk/layout/grid.h"
#include "desk/layout/shortcutplacement.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/splashform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QShowEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace tavrin {

namespace {

constexpr int kLabelMarginRight = 30;
constexpr int kLabelMarginBottom = 60;
constexpr int kTaskbarHeight = 36;

const QString kTitleCaption = QStringLiteral("Tavrin Desktop 2.0");
const QString kCaptionFamily = QStringLiteral("MS Sans Serif");
const QString kFalse = QStringLiteral("false");

} // namespace

QStringList Formmain::startupFontFamilies()
{
    return {kCaptionFamily};
}

Formmain::Formmain(DeskApplication &app, QWidget *parent) : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("Formmain"));
    // The layout leaves the caption as the window name; the window manager shows a readable title.
    setWindowTitle(QStringLiteral("Tavrin Desktop"));
    setWindowFlag(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QFont font(kCaptionFamily);
    font.setPixelSize(11);
    setFont(font);
    setWindowColour(QColor(192, 192, 192)); // clSilver until a desk is drawn

    setAcceptDrops(true);
    Imageback = new BackgroundPicture(this);
    Imageback->setObjectName(QStringLiteral("Imageback"));

    for (int slot = 1; slot <= kSlotCount; ++slot) {
        auto *icon = new DeskIcon(slot, this);
        icon->setObjectName(QStringLiteral("Image%1").arg(slot));
        icon->move(designPosition(slot));
        icon->hide();
        connect(icon, &DeskIcon::mousePressed, this, &Formmain::iconMousePressed);
        connect(icon, &DeskIcon::mouseMoved, this, &Formmain::iconMouseMoved);
        connect(icon, &DeskIcon::mouseReleased, this, &Formmain::iconMouseReleased);
        connect(icon, &DeskIcon::doubleClicked, this, &Formmain::launchSlot);
        icon->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(icon, &QWidget::customContextMenuRequested, this,
                [this, icon](QPoint position) { PopupMenuedit->popup(icon->mapToGlobal(position)); });
        m_icons[std::size_t(slot - 1)] = icon;

        auto *caption = new DeskCaption(slot, captionSize(slot), this);
        caption->setObjectName(QStringLiteral("Label%1").arg(slot));
        caption->move(icon->pos() + QPoint(kCaptionOffsetX, kCaptionOffsetY));
        caption->hide();
        connect(caption, &DeskCaption::doubleClicked, this, &Formmain::launchSlot);
        // A right-click on a caption opens no menu, neither the icon menu nor the desk's.
        caption->setContextMenuPolicy(Qt::PreventContextMenu);
        m_captions[std::size_t(slot - 1)] = caption;
    }

    m_keyboard = new DeskKeyboard(*this);
    // The window holds the focus itself until a shortcut takes it, so that keys reach the desk
    // (the Menu key its main menu) rather than the first control of a panel on it.
    setFocusPolicy(Qt::ClickFocus);
    setFocus(Qt::OtherFocusReason);

    DBText1 = new QLabel(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    DBText1->setTextFormat(Qt::PlainText);
    DBText1->setAttribute(Qt::WA_TranslucentBackground);
    DBText1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBText1, &QWidget::customContextMenuRequested, this, &Formmain::deskNameMenuRequested);

    m_deskMenuStyle = new DeskMenuStyle([this] { return DBEdit2; });
    m_deskMenuStyle->setParent(this);
    wechseln1 = new QMenu(QStringLiteral("Meine Desktops"), this);
    wechseln1->setObjectName(QStringLiteral("wechseln1"));
    wechseln1->setStyle(m_deskMenuStyle);
    // Desk names are data: no accelerator letters in them (a switch reads the name back).
    excludeFromAccelerators(wechseln1);
    m_wechseln1Group = new QActionGroup(wechseln1);
    connect(wechseln1, &QMenu::triggered, this, &Formmain::Button1Click);
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->setStyle(m_deskMenuStyle);
    excludeFromAccelerators(PopupMenu3);
    m_popupMenu3Group = new QActionGroup(PopupMenu3);
    connect(PopupMenu3, &QMenu::triggered, this, &Formmain::deskNameMenuTriggered);

    PopupMenuedit = new QMenu(this);
    PopupMenuedit->setObjectName(QStringLiteral("PopupMenuedit"));
    const auto addEditItem = [this](const char *name, const QString &caption) {
        QAction *item = PopupMenuedit->addAction(caption);
        item->setObjectName(QLatin1String(name));
        return item;
    };
    Schlieen1 = addEditItem("Schlieen1", QStringLiteral("Eigenschaften"));
    Kopieren1 = addEditItem("Kopieren1", QStringLiteral("Kopieren"));
    Verschieben1 = addEditItem("Verschieben1", QStringLiteral("Verschieben"));
    Lschen1 = addEditItem("Lschen1", QStringLiteral("Löschen"));

    connect(&m_app.table(), &DeskTable::currentDeskNameChanged, this, &Formmain::DBEdit2Change);

    createMainMenu();
    Imageback->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Imageback, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { popupMainMenu(Imageback->mapToGlobal(position)); });
    connect(Imageback, &BackgroundPicture::doubleClicked, this, &Formmain::ImagebackDblClick);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m_screen = screen;
        m_screenSize = screen->geometry().size();
        setGeometry(screen->geometry());
        connect(screen, &QScreen::geometryChanged, this, &Formmain::screenGeometryChanged);
    }
    // The desk stays on the primary screen: when that screen goes or another becomes primary,
    // the window moves there.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &Formmain::coverScreen);
}

Formmain::~Formmain()
{
    delete LMDTrayIcon1; // leaves the notification area before the window goes
    delete m_splash.data(); // a splash without owner that is still up
}

SplashForm1 *Formmain::startupSplash() const
{
    return m_splash.data();
}

QSize Formmain::screenSize() const
{
    return m_screenSize;
}

void Formmain::FormCreate()
{
    m_app.readSettings();
    // Every cursor move of the start-up would draw a desk; only the last one is seen, so the desk
    // is drawn once, where the start-up has settled on it.
    m_startingUp = true;
    m_drawPending = false;
    const auto startedUp = qScopeGuard([this] { m_startingUp = false; });
    // The steps that draw a desk may show an error box; when the program is told to end while one
    // is open, the start-up stops there instead of drawing (and reporting) again.
    try {
        {
            // The desk name is announced (and its label laid out, the first text of the program)
            // once the start desk's picture is being decoded.
            const ControlsDisabled quiet(m_app.table());
            m_app.table().open(m_app.dataFolder());
            decodeStartPictureAhead();
        }
        if (m_hasClosed)
            return;
        // The tray icon and the splash follow once the desk is on screen (see eventFilter).
        m_firstExposurePending = true;
        winId();
        windowHandle()->installEventFilter(this);
        RebuildDeskMenus();
        if (m_hasClosed)
            return;
        placeDeskNameLabel();
        if (!m_app.Editdefaultdesk.isEmpty())
            m_app.table().locate(m_app.Editdefaultdesk);
        drawPendingDesk();
        if (m_hasClosed)
            return;
        m_app.applyLanguage(this);
    } catch (const StoreError &error) {
        drawPendingDesk();
        m_app.showError(error);
    }
}

void Formmain::decodeStartPictureAhead()
{
    // The start-up ends on the default desk, or else on the last desk in table order. Its
    // background picture is decoded on a worker while the menus and the language are set up.
    DeskTable &table = m_app.table();
    if (table.recordCount() == 0)
        return;
    if (m_app.Editdefaultdesk.isEmpty() || !table.locate(m_app.Editdefaultdesk))
        table.last();
    const QString image = table.field(QStringLiteral("image"));
    if (image.isEmpty())
        return;
    const bool stretch = table.field(QStringLiteral("bildstretch")) != kFalse;
    m_pictureCache.decodeAhead(image, stretch ? size() * devicePixelRatioF() : QSize());
}

void Formmain::drawPendingDesk()
{
    m_startingUp = false;
    if (!m_drawPending)
        return;
    m_drawPending = false;
    if (!m_hasClosed && !DBEdit2.isEmpty())
        DrawCurrentDesk();
}

void Formmain::showStartupSplash()
{
    m_splash = new SplashForm1();
    connect(m_splash.data(), &SplashForm1::finished, this, &Formmain::startupSplashFinished);
    m_splash->show();
    QCoreApplication::processEvents();
}

// ---- drawing ---------------------------------------------------------------------------------

void Formmain::setWindowColour(const QColor &colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
}

void Formmain::setCaptionColour(const QColor &colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

QColor Formmain::colourField(const QString &column) const
{
    const QString text = m_app.table().field(column);
    try {
        return colourFromValue(parseColourText(text));
    } catch (const StoreError &error) {
        throw StoreError(Message(msg::mssfield, {error.message(), column}));
    }
}

void Formmain::DrawCurrentDesk()
{
    Imageback->clearPicture();
    QColor windowColour;
    try {
        ControlsDisabled suspended(m_app.table());
        setCaptionColour(colourField(QStringLiteral("labelcolor")));
        windowColour = colourField(QStringLiteral("color"));
        setWindowColour(windowColour);
        drawSlots();
    } catch (const StoreError &error) {
        m_app.showError(error);
        return;
    }
    drawBackgroundPicture(windowColour);
}

void Formmain::drawSlots()
{
    DeskTable &table = m_app.table();
    // Also when a conversion error stops the drawing, the slots drawn so far are placed inside.
    m_shownElsewhere.fill({});
    const auto placeInside = qScopeGuard([this] { placeShortcutsInWindow(); });
    m_iconCache.setDevicePixelRatio(devicePixelRatioF());
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        DeskIcon *icon = Image(slot);
        DeskCaption *caption = Label(slot);
        if (table.slotField(SlotFamily::Visible, slot) == kFalse) {
            icon->hide();
            caption->hide();
            // An empty slot tells a screen reader nothing of the desk shown before.
            icon->setAccessibleName(QString());
            icon->setAccessibleDescription(QString());
            continue;
        }
        icon->show();
        caption->show();
        icon->clearPicture();
        caption->setText(table.slotField(SlotFamily::LabelCapt, slot));
        icon->setAccessibleName(caption->text());
        icon->setAccessibleDescription(table.slotField(SlotFamily::Path, slot));
        icon->move(table.slotIntField(SlotFamily::Left, slot), icon->y());
        icon->move(icon->x(), table.slotIntField(SlotFamily::Top, slot));
        caption->move(icon->pos() + QPoint(kCaptionOffsetX, kCaptionOffsetY));
        const QPixmap associated = m_iconCache.pixmap(table.slotField(SlotFamily::Path, slot));
        if (!associated.isNull())
            icon->setPicture(associated);
    }
}

void Formmain::drawBackgroundPicture(const QColor &windowColour)
{
    const DeskTable &table = m_app.table();
    const bool stretch = table.field(QStringLiteral("bildstretch")) != kFalse;
    Imageback->setStretch(stretch);
    const QString image = table.field(QStringLiteral("image"));
    if (image.isEmpty()) {
        Imageback->clearPicture();
        setWindowColour(windowColour);
    } else {
        try {
            // A stretched picture is made at the size of the client area, which it fills.
            Imageback->setPicture(
                m_pictureCache.load(image, stretch ? size() * devicePixelRatioF() : QSize()));
        } catch (const PictureError &error) {
            m_app.showError(error);
        }
    }
    setWindowColour(windowColour);
}

void Formmain::placeDeskNameLabel()
{
    DBText1->adjustSize();
    DBText1->move(screenSize().width() - DBText1->width() - kLabelMarginRight,
                  screenSize().height() - kLabelMarginBottom);
}

void Formmain::placeDeskNameLabelLeft()
{
    DBText1->adjustSize();
    DBText1->move(screenSize().width() - DBText1->width() - kLabelMarginRight, DBText1->y());
}

void Formmain::showEvent(QShowEvent *event)
{
    // Sent before the window is mapped: the hints go with the mapping, on every showing, since
    // the window manager drops them when the window is hidden.
    if (!event->spontaneous())
        hideFromTaskbar(windowHandle());
    QWidget::showEvent(event);
    // The splash stays in front also where no window manager keeps it on top.
    if (m_splash)
        m_splash->raise();
}

bool Formmain::focusNextPrevChild(bool next)
{
    return m_keyboard->moveFocus(next) || QWidget::focusNextPrevChild(next);
}

void Formmain::resizeEvent(QResizeEvent *event)
{
    Imageback->setGeometry(rect());
    Imageback->lower();
    QWidget::resizeEvent(event);
    placeShortcutsInWindow();
}

void Formmain::screenGeometryChanged(const QRect &geometry)
{
    move(geometry.topLeft());
    DisplayChange(geometry.size());
}

void Formmain::coverScreen(QScreen *screen)
{
    if (!screen || screen == m_screen)
        return;
    if (m_screen)
        disconnect(m_screen, &QScreen::geometryChanged, this, &Formmain::screenGeometryChanged);
    m_screen = screen;
    connect(screen, &QScreen::geometryChanged, this, &Formmain::screenGeometryChanged);
    if (QWindow *window = windowHandle())
        window->setScreen(screen);
    screenGeometryChanged(screen->geometry());
}

QPoint Formmain::storedPosition(int slot) const
{
    const ShownElsewhere &elsewhere = m_shownElsewhere.at(std::size_t(slot - 1));
    const QPoint position = Image(slot)->pos();
    return elsewhere.active && elsewhere.shown == position ? elsewhere.stored : position;
}

void Formmain::placeShortcutsInWindow()
{
    std::vector<StoredShortcut> stored;
    stored.reserve(kSlotCount);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        stored.push_back({!Image(slot)->isHidden(), storedPosition(slot)});
    const std::vector<QPoint> shown =
        placeShortcutsInside(size(), stored, shortcutExtent(fontMetrics().height()));
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::size_t i = std::size_t(slot - 1);
        if (!stored[i].shown)
            continue;
        m_shownElsewhere[i] = {shown[i] != stored[i].position, stored[i].position, shown[i]};
        Image(slot)->move(shown[i]);
        Label(slot)->move(shown[i] + QPoint(kCaptionOffsetX, kCaptionOffsetY));
    }
}

void Formmain::DisplayChange(QSize screenSize)
{
    m_screenSize = screenSize;
    // Icons and the stretched picture are made for the screen they are shown on.
    m_iconCache.clear();
    m_pictureCache.clear();
    resize(screenSize.width(), screenSize.height() - kTaskbarHeight);
    placeDeskNameLabel();
    placeShortcutsInWindow();
}

// ---- icons -----------------------------------------------------------------------------------

void Formmain::iconMousePressed(int slot, QPoint position, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    m_iconPress = IconPress{slot, Image(slot)->mapToParent(position), false};
}

void Formmain::iconMouseMoved(int slot, QPoint position, Qt::MouseButtons buttons)
{
    if (buttons & Qt::LeftButton) {
        if (!m_iconPress || m_iconPress->slot != slot)
            return; // the button went down elsewhere: not a drag of this icon
        // Until the pointer has gone the drag distance the press is a click: the icon stays put.
        if (!m_iconPress->dragging) {
            const QPoint travelled = Image(slot)->mapToParent(position) - m_iconPress->at;
            if (travelled.manhattanLength() < QApplication::startDragDistance())
                return;
            m_iconPress->dragging = true;
        }
        // Keeps the grab point of the icon under the pointer.
        const QPoint offset = position - kDragGrabPoint;
        Image(slot)->move(Image(slot)->pos() + offset);
        Label(slot)->move(Label(slot)->pos() + offset);
        return;
    }
    Editverk = QString::number(slot);
    Image(slot)->setToolTip(QStringLiteral("Ort: ") + m_app.table().slotField(SlotFamily::Path, slot));
}

void Formmain::iconMouseReleased(int, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    const bool dragged = m_iconPress && m_iconPress->dragging;
    m_iconPress.reset();
    // A drop snaps the icons to the grid and stores them; a click leaves everything where it is,
    // so that the second click of a double-click finds the icon where the first one did.
    if (dragged)
        AlignIconsToGrid();
}

void Formmain::AlignIconsToGrid()
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        DeskIcon *icon = Image(slot);
        // A shortcut shown inside away from its stored place stands where the window put it.
        if (icon->isHidden() || storedPosition(slot) != icon->pos())
            continue;
        icon->move(icon->x(), snapIconTop(icon->y()));
        Label(slot)->move(Label(slot)->x(), icon->y() + kCaptionOffsetY);
        icon->move(snapIconLeft(icon->x()), icon->y());
        Label(slot)->move(icon->x() + kCaptionOffsetX, Label(slot)->y());
    }
    StoreIconPositions();
}

bool Formmain::StoreIconPositions()
{
    DeskTable &table = m_app.table();
    if (!table.isOpen() || table.state() == DeskTable::State::Insert || table.isEmpty())
        return true;
    try {
        table.edit();
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const QPoint position = storedPosition(slot);
            table.setSlotIntField(SlotFamily::Left, slot, position.x());
            table.setSlotIntField(SlotFamily::Top, slot, position.y());
        }
        table.post();
        m_positionsUnstored = false;
    } catch (const StoreError &error) {
        // The store has waited the table's busy time for a lock held elsewhere (or failed
        // otherwise). The edit stays pending, and the next store (a drop, a desk switch, the
        // program's end) tries it once more; when that fails too, the icons go back where the
        // table has them, so that the screen shows what is stored.
        if (m_positionsUnstored) {
            table.cancel();
            placeIconsAsStored();
            m_positionsUnstored = false;
        } else {
            m_positionsUnstored = true;
        }
        m_app.showError(error);
        return false;
    }
    return true;
}

LaunchPlan Formmain::planSlotLaunch(int slot, const QStringList &droppedPaths) const
{
    const DeskTable &table = m_app.table();
    LaunchOptions options;
    options.droppedPaths = droppedPaths;
    options.locale = m_app.interfaceLocale();
    options.terminalVariable = qEnvironmentVariable("TERMINAL");
    return planLaunch(table.slotField(SlotFamily::Path, slot), table.slotField(SlotFamily::Param, slot), options);
}

void Formmain::placeIconsAsStored()
{
    const DeskTable &table = m_app.table();
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        DeskIcon *icon = Image(slot);
        if (icon->isHidden())
            continue;
        try {
            icon->move(table.slotIntField(SlotFamily::Left, slot), table.slotIntField(SlotFamily::Top, slot));
        } catch (const StoreError &) {
            continue; // no stored place: the icon stays where it is drawn
        }
        Label(slot)->move(icon->pos() + QPoint(kCaptionOffsetX, kCaptionOffsetY));
    }
    // A stored place outside the window is shown inside it again.
    placeShortcutsInWindow();
}

void Formmain::storeUnstoredPositionsAtEnd()
{
    if (!m_positionsUnstored)
        return;
    m_positionsUnstored = false;
    // Nothing may wait for a click while the program ends: a failure is told on standard error.
    try {
        m_app.table().post();
    } catch (const StoreError &error) {
        std::fprintf(stderr, "tavrindesktop: %s\n", qPrintable(error.text()));
    }
}

void Formmain::launchSlot(int slot)
{
    const DeskTable &table = m_app.table();
    if (!table.isOpen() || table.isEmpty())
        return;
    launchSlotWithFiles(slot, {});
}

bool Formmain::launchSlotWithFiles(int slot, const QStringList &droppedPaths)
{
    const DeskTable &table = m_app.table();
    if (!table.isOpen() || table.isEmpty())
        return false;
    const LaunchPlan plan = planSlotLaunch(slot, droppedPaths);
    if (!droppedPaths.isEmpty() && plan.kind != LaunchKind::Execute)
        return false;
    if (launch(plan))
        return true;
    const QString path = table.slotField(SlotFamily::Path, slot);
    if (!plan.failure.isEmpty())
        std::fprintf(stderr, "tavrindesktop: %s: %s\n", qPrintable(path), qPrintable(plan.failure));
    m_app.ShowMessageWindow(m_app.language().GetMessageText(msg::msslaunch) + QStringLiteral("\n") + path);
    return false;
}

// ---- dropped files ---------------------------------------------------------------------------

namespace {

// The local files of a drag from a file manager (text/uri-list); empty when it carries none.
QStringList droppedLocalFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

// Where the top-left of an icon dragged to `position` would be: its grab point under the pointer.
QPoint draggedIconPosition(QPoint position)
{
    return position - kDragGrabPoint;
}

} // namespace

int Formmain::slotAt(QPoint position) const
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const DeskIcon *icon = Image(slot);
        const DeskCaption *caption = Label(slot);
        if ((!icon->isHidden() && icon->geometry().contains(position)) ||
            (!caption->isHidden() && caption->geometry().contains(position)))
            return slot;
    }
    return 0;
}

bool Formmain::acceptsDropAt(QPoint position, const QStringList &paths) const
{
    const DeskTable &table = m_app.table();
    if (paths.isEmpty() || !table.isOpen() || table.isEmpty())
        return false;
    const int slot = slotAt(position);
    return slot == 0 || planSlotLaunch(slot, paths).kind == LaunchKind::Execute;
}

void Formmain::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDropAt(event->position().toPoint(), droppedLocalFiles(event->mimeData())))
        event->acceptProposedAction();
}

void Formmain::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDropAt(event->position().toPoint(), droppedLocalFiles(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Formmain::dropEvent(QDropEvent *event)
{
    const QPoint position = event->position().toPoint();
    const QStringList paths = droppedLocalFiles(event->mimeData());
    if (!acceptsDropAt(position, paths)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (const int slot = slotAt(position))
        launchSlotWithFiles(slot, paths);
    else
        Q_EMIT filesDropped(paths, draggedIconPosition(position));
}

// ---- desk menus ------------------------------------------------------------------------------

QAction *Formmain::addDeskItem(QMenu *menu, QActionGroup *group, const QString &name)
{
    auto *item = new QAction(name, menu);
    setDeskMenuRole(item, DeskMenuRole::DeskItem);
    item->setCheckable(true);
    group->addAction(item);
    item->setChecked(name == DBEdit2);
    menu->addAction(item);
    return item;
}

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
        ControlsDisabled suspended(table);
        table.first();
        while (!table.eof()) {
            ListBox1 << table.field(QStringLiteral("desktop"));
            table.next();
        }
    }
    sortDeskNames(ListBox1, QLocale());

    for (const QString &name : std::as_const(ListBox1))
        addDeskItem(wechseln1, m_wechseln1Group, name);
    auto *title = new QAction(kTitleCaption, PopupMenu3);
    setDeskMenuRole(title, DeskMenuRole::TitleItem);
    PopupMenu3->addAction(title);
    for (const QString &name : std::as_const(ListBox1))
        addDeskItem(PopupMenu3, m_popupMenu3Group, name);
}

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
    item->setChecked(true);
    if (QAction *same = findMenuItemByCaption(PopupMenu3, name))
        same->setChecked(true);
    if (QAction *same = findMenuItemByCaption(wechseln1, name))
        same->setChecked(true);
}

void Formmain::PopupMenu3Popup()
{
    if (QAction *current = findMenuItemByCaption(PopupMenu3, DBEdit2))
        current->setChecked(true);
}

void Formmain::deskNameMenuRequested(QPoint position)
{
    PopupMenu3Popup();
    PopupMenu3->popup(DBText1->mapToGlobal(position));
}

void Formmain::deskNameMenuTriggered(QAction *item)
{
    if (deskMenuRole(item) == DeskMenuRole::TitleItem)
        TavrinSoftDesktop101Click();
    else
        Button1Click(item);
}

void Formmain::DBEdit2Change(const QString &name)
{
    DBEdit2 = name;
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

void Formmain::TavrinSoftDesktop101Click()
{
    SplashForm about(m_app, this);
    about.exec();
}

// ---- main menu and tray icon ------------------------------------------------------------------

namespace {

// The look of the main menu: Tahoma 8 point, button-face background and icon column, a 24-pixel
// icon column, the selected item filled and framed in the highlight colour with its text in the
// window-text colour, disabled items in the inactive-caption colour.
const QString kMainMenuStyleSheet = QStringLiteral(
    "QMenu { background-color: palette(button); color: palette(window-text); border: 1px solid palette(mid); }"
    "QMenu::item { padding: 3px 20px 3px 28px; border: 1px solid transparent; background-color: transparent; }"
    "QMenu::item:selected { background-color: palette(highlight); border: 1px solid palette(highlight);"
    " color: palette(window-text); }"
    "QMenu::item:disabled { color: #808080; }"
    "QMenu::icon { position: absolute; left: 4px; width: 16px; height: 16px; }"
    "QMenu::separator { height: 1px; background: palette(mid); margin: 3px 2px 3px 26px; }"
    "QMenu::indicator { left: 4px; width: 16px; height: 16px; }");

// An item with an optional picture: our own glyph, the same on every desktop, read when the menu
// first shows it.
QAction *addMenuItem(QMenu *menu, const char *name, const QString &caption, const char *glyph = nullptr)
{
    auto *item = glyph ? new QAction(loadGlyph(glyph), caption, menu) : new QAction(caption, menu);
    item->setObjectName(QString::fromLatin1(name));
    item->setIconVisibleInMenu(glyph != nullptr);
    menu->addAction(item);
    return item;
}

QAction *addSeparator(QMenu *menu, const char *name)
{
    QAction *item = menu->addSeparator();
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QMenu *addSubmenu(QMenu *menu, const char *name, const QString &caption)
{
    auto *submenu = new QMenu(caption, menu);
    submenu->setObjectName(QString::fromLatin1(name));
    submenu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->addMenu(submenu);
    return submenu;
}

} // namespace

void Formmain::createMainMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QFont menuFont(QStringLiteral("Tahoma"));
    menuFont.setPointSize(8);
    PopupMenu1->setFont(menuFont);
    // The look comes with the first opening: until a menu opens, nothing needs the style-sheet
    // machinery, and a start-up is faster and smaller without it.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        if (PopupMenu1->styleSheet().isEmpty())
            PopupMenu1->setStyleSheet(kMainMenuStyleSheet);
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
    Neu1 = addSubmenu(PopupMenu1, "Neu1", QStringLiteral("Neue Verknüpfung "));
    Verknpfung1 = addMenuItem(Neu1, "Verknpfung1", QStringLiteral("mit einer Datei"),
                              pictures::kFileGlyph);
    Ordner1 = addMenuItem(Neu1, "Ordner1", QStringLiteral("mit einem Ordner"), pictures::kFolderGlyph);
    N2 = addSeparator(PopupMenu1, "N2");
    WindowsDesktop1 = addMenuItem(PopupMenu1, "WindowsDesktop1", QStringLiteral("Windows Desktop"));
    N1 = addSeparator(PopupMenu1, "N1");
    AmRasterausrichtenx = addMenuItem(PopupMenu1, "AmRasterausrichtenx", QStringLiteral("Am Raster ausrichten"));
    AmRasterausrichtenx->setVisible(false);
    Einstellungen2 = addMenuItem(PopupMenu1, "Einstellungen2", QStringLiteral("Einstellungen"));
    N3 = addSeparator(PopupMenu1, "N3");
    Tools1 = addSubmenu(PopupMenu1, "Tools1", QStringLiteral("Extras"));
    Alarm1 = addMenuItem(Tools1, "Alarm1", QStringLiteral("Alarm"), pictures::kAlarmGlyph);
    Kalender1 = addMenuItem(Tools1, "Kalender1", QStringLiteral("Kalender"),
                            pictures::kCalendarGlyph);
    Rechner1 = addMenuItem(Tools1, "Rechner1", QStringLiteral("Rechner"),
                           pictures::kCalculatorGlyph);
    Hilfe1 = addMenuItem(PopupMenu1, "Hilfe1", QStringLiteral("Hilfe"));
    N4 = addSeparator(PopupMenu1, "N4");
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
    if (!m_trayHostPresent)
        return;
    hide();
    Q_EMIT deskWindowHidden();
}

void Formmain::ImagebackDblClick()
{
    WindowsDesktop1Click();
}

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
    LMDTrayIcon1 = new QSystemTrayIcon(QIcon(loadPicture(pictures::kAppIcon)));
    LMDTrayIcon1->setObjectName(QStringLiteral("LMDTrayIcon1"));
    LMDTrayIcon1->setContextMenu(PopupMenu1);
    LMDTrayIcon1MouseMove();
    connect(LMDTrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { trayIconActivated(int(reason)); });
}

void Formmain::showTrayIcon()
{
    if (!LMDTrayIcon1)
        createTrayIcon();
    m_trayHostPresent = QSystemTrayIcon::isSystemTrayAvailable();
    if (!m_trayHostPresent) {
        std::fputs("tavrindesktop: no notification area found; the tray icon is not shown and the desk "
                   "window stays in view.\n",
                   stderr);
        return;
    }
    LMDTrayIcon1->show();
    // The release and the pointer moves over the icon reach us through the widget that shows it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QSystemTrayIconSys") && widget != m_trayIconWindow) {
            m_trayIconWindow = widget;
            widget->setMouseTracking(true);
            widget->installEventFilter(this);
        }
    }
}

void Formmain::trayIconActivated(int reason)
{
    // The tray reports a left press as Trigger and the second press of a double-click as
    // DoubleClick; both toggle the window.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
        LMDTrayIcon1MouseDown(Qt::LeftButton);
}

bool Formmain::eventFilter(QObject *watched, QEvent *event)
{
    // The tray icon and the start-up splash wait for the desk window's first exposure: the desk is
    // what the user waits for, so it is painted first; asking for the notification area (a round
    // trip to the session bus) and the splash (its fonts and pictures) follow at once.
    if (m_firstExposurePending && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        m_firstExposurePending = false;
        QTimer::singleShot(0, this, [this] {
            if (m_hasClosed)
                return;
            showTrayIcon();
            showStartupSplash();
        });
    }
    if (watched == m_trayIconWindow) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter || event->type() == QEvent::ToolTip)
            LMDTrayIcon1MouseMove();
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            LMDTrayIcon1Click();
    }
    return QWidget::eventFilter(watched, event);
}

void Formmain::LMDTrayIcon1MouseMove()
{
    if (LMDTrayIcon1)
        LMDTrayIcon1->setToolTip(QStringLiteral("Tavrin Desktop: ") + DBEdit2);
}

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
    if (m_hasClosed)
        return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void Formmain::LMDTrayIcon1Click()
{
    std::vector<quint32> keep;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isWindow() && widget->testAttribute(Qt::WA_WState_Created))
            keep.push_back(quint32(widget->winId()));
    iconifyTopLevelWindows(keep);
}

// ---- shutdown --------------------------------------------------------------------------------

void Formmain::endOnRequest()
{
    // Hiding a modal dialog ends its event loop; the loop over the stack ends when none is left.
    for (QWidget *modal = QApplication::activeModalWidget(); modal;
         modal = QApplication::activeModalWidget()) {
        modal->hide();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    close();
}

void Formmain::closeEvent(QCloseEvent *event)
{
    m_app.beginShutdown(); // a settings file that cannot be written is reported without a box
    storeUnstoredPositionsAtEnd();
    m_app.writeDefaultDeskSetting();
    m_app.writeLanguageSetting();
    m_app.language().release();
    event->accept();
    m_hasClosed = true;
    Q_EMIT closed();
}

} // namespace tavrin
