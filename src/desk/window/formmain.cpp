// The desk window's life cycle, drawing, screens and shutdown; its icons are in formmainicons.cpp,
// its menus and tray icon in formmainmenus.cpp.

#include "desk/window/formmain.h"

#include "common/ui/accelerators.h"
#include "common/desktop/picturefile.h"
#include "common/desktop/windowhints.h"
#include "common/lang/messagekeys.h"
#include "desk/layout/deskgeometry.h"
#include "desk/layout/designlayout.h"
#include "desk/store/desktable.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskcolour.h"
#include "desk/window/deskkeyboard.h"
#include "desk/window/deskmenus.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/eventwatch.h"
#include "desk/window/screenssetting.h"
#include "desk/window/splashform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

namespace tavrin {

namespace {

constexpr int kLabelMarginRight = 30;
constexpr int kLabelMarginBottom = 60;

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
        caption->move(icon->pos() + kCaptionOffset);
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
    // A screen reader names the window; its description says which desk shows (DBEdit2Change).
    setAccessibleName(QStringLiteral("Tavrin Desktop"));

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

    m_allScreens = readAllScreensSetting(m_app.programDir());
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m_screen = screen;
        m_screenSize = screen->geometry().size();
        connect(screen, &QScreen::geometryChanged, this, &Formmain::screenGeometryChanged);
    }
    coverMonitors();
    watchScreens();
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
        // The tray icon and the splash follow once the desk is on screen.
        winId();
        watchFirstExposure();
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
    m_pictureCache.decodeAhead(image, stretch ? pictureSize() * devicePixelRatioF() : QSize());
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

void Formmain::watchFirstExposure()
{
    // The tray icon and the start-up splash wait for the desk window's first exposure: the desk is
    // what the user waits for, so it is painted first; asking for the notification area (a round
    // trip to the session bus) and the splash (its fonts and pictures) follow at once.
    m_firstExposurePending = true;
    QWindow *window = windowHandle();
    new EventWatch(window, this, [this, window](QEvent *event) {
        if (!m_firstExposurePending || event->type() != QEvent::Expose || !window->isExposed())
            return;
        m_firstExposurePending = false;
        QTimer::singleShot(0, this, [this] {
            if (m_hasClosed)
                return;
            showTrayIcon();
            showStartupSplash();
        });
    });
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
    // Only a stored desk is drawn: with none under the cursor (an empty table, a new record not yet
    // stored) the window stays as it is, and no box tells of the empty fields of a desk not there.
    const DeskTable &table = m_app.table();
    if (!table.isOpen() || table.isEmpty() || table.state() == DeskTable::State::Insert)
        return;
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
        icon->move(table.slotIntField(SlotFamily::Left, slot) + m_origin.x(), icon->y());
        icon->move(icon->x(), table.slotIntField(SlotFamily::Top, slot) + m_origin.y());
        caption->move(icon->pos() + kCaptionOffset);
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
                m_pictureCache.load(image, stretch ? pictureSize() * devicePixelRatioF() : QSize()));
        } catch (const PictureError &error) {
            m_app.showError(error);
        }
    }
    setWindowColour(windowColour);
}

void Formmain::placeDeskNameLabel()
{
    DBText1->adjustSize();
    DBText1->move(m_origin.x() + screenSize().width() - DBText1->width() - kLabelMarginRight,
                  m_origin.y() + screenSize().height() - kLabelMarginBottom);
}

void Formmain::placeDeskNameLabelLeft()
{
    DBText1->adjustSize();
    DBText1->move(m_origin.x() + screenSize().width() - DBText1->width() - kLabelMarginRight, DBText1->y());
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

void Formmain::DisplayChange(QSize screenSize)
{
    m_screenSize = screenSize;
    // Icons and the stretched picture are made for the screen they are shown on.
    m_iconCache.clear();
    m_pictureCache.clear();
    m_taskbarFree = true;
    coverMonitors();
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
    m_app.finishSnapshots(); // a snapshot being written is finished before the program goes
    m_app.language().release();
    event->accept();
    m_hasClosed = true;
    Q_EMIT closed();
}

} // namespace tavrin
