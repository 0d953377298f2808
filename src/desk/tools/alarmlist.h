#pragma once

#include "desk/tools/alarmclock.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <vector>

namespace tavrin {

// A list of one-shot alarms checked against a clock. While the list is active, a timer ticks
// every 500 milliseconds and the list compares at most once per second of the clock: every item
// whose time is not later than the current moment raises `alarm` once and leaves the list.
// Switching the list on moves every item that lies in the past to the current moment, so it
// fires at the next check. Switching it off stops the checks; the items stay.
class AlarmList : public QObject {
    Q_OBJECT
public:
    explicit AlarmList(const AlarmClock &clock, QObject *parent = nullptr);

    void clear() { m_items.clear(); }
    void addOneShot(const QDateTime &when) { m_items.push_back(when); }
    const std::vector<QDateTime> &items() const { return m_items; }

    void setActive(bool active);
    bool isActive() const { return m_active; }

    // One tick of the timer: compares when a second of the clock has passed since the last
    // comparison (or none was made since the list was switched on).
    void check();

    static constexpr int kTickMilliseconds = 500;
    static constexpr int kCompareMilliseconds = 1000;

Q_SIGNALS:
    void alarm(const QDateTime &when);

private:
    const AlarmClock &m_clock;
    std::vector<QDateTime> m_items;
    QTimer m_timer;
    QDateTime m_lastCompare;
    bool m_active = false;
};

} // namespace tavrin
