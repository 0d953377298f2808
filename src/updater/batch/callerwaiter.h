#pragma once

#include "common/platform/x11windows.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace tavrin {

using WindowLister = std::function<std::optional<std::vector<TopLevelWindow>>()>;

// The caller's window, named by its class name or by its window id.
struct CallerWindow {
    bool byHandle = false;
    quint32 handle = 0;
    QString className;
};

// Waits until the caller's window has gone: every tick it looks for the window among the
// top-level windows; the first tick on which it is missing ends the wait. After the countdown
// (30 ticks) or a cancel the wait fails.
class CallerWaiter : public QObject {
    Q_OBJECT
public:
    static constexpr int kCountdownStart = 30;

    CallerWaiter(CallerWindow caller, WindowLister lister,
                 std::chrono::milliseconds tick = std::chrono::milliseconds(1000));

    // Runs the wait, handling pending events meanwhile. True when the caller window has gone.
    bool wait();
    // Ends the wait as failed (the countdown becomes 0).
    void cancel();
    int countdown() const { return m_countdown; }

Q_SIGNALS:
    void countdownChanged(int countdown);

private:
    void enumerateWindows();
    void timerTick();

    CallerWindow m_caller;
    WindowLister m_lister;
    QTimer m_timer;
    bool m_found = false;
    bool m_waiting = false;
    int m_countdown = kCountdownStart;
};

} // namespace tavrin
