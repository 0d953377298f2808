#include "common/ui/openerfocus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace tavrin {

OpenerFocus::OpenerFocus(QWidget &home, std::function<void()> homeActivated)
    : m_home(&home), m_homeActivated(std::move(homeActivated))
{
    qApp->installEventFilter(this);
}

OpenerFocus::~OpenerFocus()
{
    qApp->removeEventFilter(this);
}

QWidget *OpenerFocus::openerOf(const QWidget *window) const
{
    return m_openers.value(window);
}

bool OpenerFocus::isDialogWindow(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false; // menus, tool tips, the splash screen, the desktop
    }
}

bool OpenerFocus::eventFilter(QObject *watched, QEvent *event)
{
    // Only the program's own showing and hiding; an iconified window (a spontaneous hide) has not
    // closed.
    // Once the window system has made a window active, the active window names openers again.
    if (event->type() == QEvent::WindowActivate)
        m_activating = nullptr;
    if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || event->spontaneous() ||
        !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (window == m_home || !isDialogWindow(window))
        return false;
    if (event->type() == QEvent::Show)
        windowShown(window);
    else
        windowHidden(window);
    return false;
}

void OpenerFocus::windowShown(QWidget *window)
{
    QWidget *active = QApplication::activeWindow();
    // While the focus is still passing from a closed window to its successor (a question answered,
    // then a message shown at once), or the successor has been asked to take it and the window
    // system has not yet answered (a file chosen, then the work done and its message shown), the
    // window was opened by that successor.
    if (!active || active == window || !active->isVisible()) {
        QWidget *successor = m_passingTo ? m_passingTo.data() : m_activating.data();
        active = successor && successor != window && successor->isVisible() ? successor : m_home.data();
    }
    ++m_shownCount;
    if (!m_openers.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { m_openers.remove(window); });
    m_openers.insert(window, active);
}

QWidget *OpenerFocus::successorOf(QWidget *closed) const
{
    // A window this one opened that still shows.
    for (auto it = m_openers.cbegin(); it != m_openers.cend(); ++it) {
        auto *child = const_cast<QWidget *>(it.key());
        if (it.value() == closed && child->isVisible())
            return child;
    }
    QWidget *opener = m_openers.value(closed);
    for (int depth = 0; opener && depth < 64; ++depth) {
        if (opener->isVisible())
            return opener;
        if (opener == m_home)
            return nullptr;
        opener = m_openers.value(opener);
    }
    return m_home && m_home->isVisible() ? m_home.data() : nullptr;
}

void OpenerFocus::windowHidden(QWidget *window)
{
    QPointer<QWidget> successor = successorOf(window);
    // The windows it opened now count as opened by its own opener.
    const QPointer<QWidget> opener = m_openers.value(window);
    for (auto it = m_openers.begin(); it != m_openers.end(); ++it) {
        if (it.value() == window)
            it.value() = opener ? opener : m_home;
    }
    if (!successor)
        return;
    const QPointer<QWidget> closed = window;
    const quint64 shownBefore = m_shownCount;
    m_passingTo = successor;
    // After the hiding has run its course (a modal loop ends, the window manager moves on).
    QTimer::singleShot(0, this, [this, successor, closed, shownBefore] {
        if (m_passingTo == successor)
            m_passingTo = nullptr;
        if (!successor || !successor->isVisible() || m_shownCount != shownBefore)
            return;
        // A window that has been opened (above) or activated since keeps the focus. The home
        // window does not count: a window manager gives it the focus on its own when the window
        // in front goes, before the program has passed it on.
        QWidget *active = QApplication::activeWindow();
        if (active && active != closed && active != successor && active != m_home && active->isVisible())
            return;
        if (closed && closed->isVisible())
            return;
        bringToFront(successor);
    });
}

void OpenerFocus::bringToFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    m_activating = window;
    if (window == m_home && m_homeActivated)
        m_homeActivated();
}

} // namespace tavrin
