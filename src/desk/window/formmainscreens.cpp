// The desk window over the user's monitors.
//
// One window spans all monitors: its geometry is the rectangle around them in the virtual
// desktop, the desk's colour fills it and the background picture is drawn into each monitor's
// rectangle by the desk's rule. One window rather than one per monitor, because a shortcut then
// stays one widget of one window wherever it goes: a drag across the edge of two monitors is the
// same drag as on one, and launching, hovering, the icon menu and the keyboard's focus order work
// unchanged on every monitor. The cost: monitors of different scale share the window's one device
// pixel ratio, and a window manager that keeps windows within one screen may refuse the size (the
// desk's own frameless, taskbar-free window is left alone by the common ones). Where the user
// switches the setting off, the window covers the primary monitor alone, as it always did.
// A window manager maximises a window to one monitor, so the window spanning several is a plain
// (not maximised) window of their rectangle, and maximised again once it covers one.

#include "desk/window/formmain.h"

#include "desk/layout/deskgeometry.h"
#include "desk/window/deskwidgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace tavrin {

namespace {

constexpr int kTaskbarHeight = 36;

} // namespace

void Formmain::setCoversAllScreens(bool allScreens)
{
    if (allScreens == m_allScreens)
        return;
    m_allScreens = allScreens;
    coverMonitors();
}

void Formmain::showOnMonitors()
{
    if (m_monitors.areas.size() > 1)
        show();
    else
        showMaximized();
}

void Formmain::watchScreens()
{
    const auto watch = [this](QScreen *screen) {
        connect(screen, &QScreen::geometryChanged, this, [this, screen] {
            if (screen != m_screen)
                coverMonitors();
        });
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
        watch(screen);
        coverMonitors();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen *screen) {
        if (screen != m_screen)
            coverMonitors(screen);
    });
}

void Formmain::setOtherScreensForTest(std::optional<std::vector<QRect>> screens)
{
    m_otherScreensForTest = std::move(screens);
    coverMonitors();
}

DeskMonitors Formmain::placementMonitors() const
{
    if (m_monitors.areas.size() <= 1)
        return DeskMonitors{{QRect(QPoint(0, 0), size())}};
    return m_monitors;
}

QSize Formmain::pictureSize() const
{
    return m_monitors.areas.size() <= 1 ? size() : m_monitors.areas.front().size();
}

void Formmain::coverMonitors(const QScreen *leaving)
{
    // The stored places, before the window's origin moves.
    std::array<QPoint, kSlotCount> stored{};
    for (int slot = 1; slot <= kSlotCount; ++slot)
        stored[std::size_t(slot - 1)] = storedPosition(slot);

    const QPoint primaryTopLeft = m_screen ? m_screen->geometry().topLeft() : pos();
    std::vector<QRect> screens{QRect(primaryTopLeft, m_screenSize)};
    if (m_allScreens && m_otherScreensForTest)
        screens.insert(screens.end(), m_otherScreensForTest->begin(), m_otherScreensForTest->end());
    else if (m_allScreens)
        for (const QScreen *screen : QGuiApplication::screens())
            if (screen != m_screen && screen != leaving)
                screens.push_back(screen->geometry());
    m_monitors = tavrin::deskMonitors(screens, 0, m_taskbarFree ? kTaskbarHeight : 0);
    const QRect bounds = deskBounds(m_monitors);
    m_origin = -bounds.topLeft();

    m_shownElsewhere.fill({});
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        Image(slot)->move(stored[std::size_t(slot - 1)] + m_origin);
        Label(slot)->move(Image(slot)->pos() + kCaptionOffset);
    }
    QList<QRect> areas;
    if (m_monitors.areas.size() > 1)
        for (const QRect &area : m_monitors.areas)
            areas.append(area.translated(m_origin));
    Imageback->setAreas(areas);
    const bool spans = m_monitors.areas.size() > 1;
    if (spans && windowState().testFlag(Qt::WindowMaximized))
        setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(bounds.translated(primaryTopLeft));
    if (!spans && m_spanned && isVisible())
        setWindowState(windowState() | Qt::WindowMaximized);
    m_spanned = spans;
    Imageback->setGeometry(rect());
    placeDeskNameLabel();
    placeShortcutsInWindow();
}

} // namespace tavrin
