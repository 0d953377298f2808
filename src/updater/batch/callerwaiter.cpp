/*
 * Polls the top-level windows on a timer until the caller's window disappears. wait() runs a local
 * event loop while timerTick and enumerateWindows count the countdown down. The wait succeeds only
 * if the window vanishes before the countdown reaches zero or a cancel.
 */
#include "updater/batch/callerwaiter.h"

#include <QEventLoop>

namespace tavrin {

CallerWaiter::CallerWaiter(CallerWindow caller, WindowLister lister, std::chrono::milliseconds tick)
    : m_caller(std::move(caller)), m_lister(std::move(lister))
{
    m_timer.setInterval(tick);
    connect(&m_timer, &QTimer::timeout, this, &CallerWaiter::timerTick);
}

bool CallerWaiter::wait()
{
    m_found = false;
    m_waiting = true;
    m_countdown = kCountdownStart;
    Q_EMIT countdownChanged(m_countdown);
    enumerateWindows();
    m_timer.start();
    QEventLoop loop;
    while (m_waiting && m_countdown > 0)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    m_timer.stop();
    // A cancel, or a countdown that runs out, leaves 0 and so a failure. A window found missing
    // leaves the countdown at 1 or more.
    return m_countdown >= 1;
}

void CallerWaiter::cancel()
{
    m_countdown = 0;
    Q_EMIT countdownChanged(m_countdown);
}

// Looks at every top-level window once. Restarting the timer here gives the next tick a full
// period after the enumeration.
void CallerWaiter::enumerateWindows()
{
    m_timer.stop();
    const auto windows = m_lister ? m_lister() : std::nullopt;
    for (const TopLevelWindow &window : windows.value_or(std::vector<TopLevelWindow>{})) {
        if (m_caller.byHandle ? window.id == m_caller.handle : window.className == m_caller.className)
            m_found = true;
    }
    if (m_waiting)
        m_timer.start();
}

void CallerWaiter::timerTick()
{
    // No match since the previous enumeration means the window is gone; clearing m_waiting ends
    // wait's loop.
    if (!m_found) {
        m_timer.stop();
        m_waiting = false;
        return;
    }
    m_found = false;
    if (m_countdown > 0) {
        --m_countdown;
        enumerateWindows();
    }
    Q_EMIT countdownChanged(m_countdown);
}

} // namespace tavrin
