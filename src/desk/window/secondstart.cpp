/*
 * Answers a second start of the program by bringing forward the right window of the running copy.
 * The constructor follows focus changes, so windowActivated keeps `m_activated` ordered by last
 * activation. topmostOpenWindow picks from that list, and answer raises the window it picks or
 * shows the desk window.
 */
#include "desk/window/secondstart.h"

#include "desk/window/formmain.h"

#include <QApplication>
#include <QWindow>
#include <QWidget>

namespace tavrin {

namespace {

// A window the user works in: not a menu, tool tip or other popup.
bool isWorkWindow(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

} // namespace

SecondStartAnswer::SecondStartAnswer(Formmain &formmain, QObject *parent) : QObject(parent), m_formmain(formmain)
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &SecondStartAnswer::windowActivated);
}

SecondStartAnswer::~SecondStartAnswer() = default;

void SecondStartAnswer::windowActivated(QWindow *window)
{
    // A null window means the application lost the focus; the order stays as it was.
    if (!window)
        return;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() != window || !isWorkWindow(widget) || widget == &m_formmain)
            continue;
        // Moving the widget to the end keeps each window in the list at most once; entries of
        // windows already destroyed have become null and are dropped here.
        m_activated.removeAll(QPointer<QWidget>(widget));
        m_activated.removeAll(QPointer<QWidget>());
        m_activated.append(widget);
        return;
    }
}

QWidget *SecondStartAnswer::topmostOpenWindow() const
{
    // A modal window blocks the others: it is the one to work in, wherever it was activated.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    // Latest first; hidden and minimized windows are passed over but stay in the list.
    for (auto it = m_activated.crbegin(); it != m_activated.crend(); ++it)
        if (QWidget *window = it->data(); window && window->isVisible() && !window->isMinimized())
            return window;
    return m_formmain.isVisible() && !m_formmain.isMinimized() ? &m_formmain : nullptr;
}

void SecondStartAnswer::answer()
{
    if (!m_formmain.isVisible() || m_formmain.isMinimized()) {
        m_formmain.showDeskWindow();
        return;
    }
    QWidget *window = topmostOpenWindow();
    // With no open window, or only the desk window, the desk window is shown instead.
    if (!window || window == &m_formmain) {
        m_formmain.showDeskWindow();
        return;
    }
    window->raise();
    window->activateWindow();
}

} // namespace tavrin
