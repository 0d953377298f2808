/*
 * Holds one-shot alarm times. While the list is active, a half-second timer calls check, which
 * removes every due item and raises `alarm` for it, comparing at most once per second of the
 * clock.
 */
#include "desk/tools/alarmlist.h"

#include <algorithm>

namespace tavrin {

AlarmClock::~AlarmClock() = default;

AlarmList::AlarmList(const AlarmClock &clock, QObject *parent) : QObject(parent), m_clock(clock)
{
    m_timer.setInterval(kTickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &AlarmList::check);
}

void AlarmList::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active) {
        m_timer.stop();
        return;
    }
    const QDateTime now = m_clock.now();
    // An item missed while the list was off fires at the first check instead of being lost; later
    // items keep their time.
    for (QDateTime &item : m_items)
        item = std::max(item, now);
    // With no last comparison, the first tick compares at once.
    m_lastCompare = QDateTime();
    m_timer.start();
}

void AlarmList::check()
{
    if (!m_active)
        return;
    const QDateTime now = m_clock.now();
    // If the clock went back (the last comparison is later than now), the list compares at once
    // rather than waiting.
    if (m_lastCompare.isValid() && m_lastCompare <= now && m_lastCompare.msecsTo(now) < kCompareMilliseconds)
        return;
    m_lastCompare = now;
    // The due items leave the list before anyone hears of them: a handler may switch the list
    // off or fill it anew.
    std::vector<QDateTime> due;
    // The stable partition keeps the due items in the order they were added.
    const auto firstLater = std::stable_partition(m_items.begin(), m_items.end(),
                                                  [&](const QDateTime &item) { return item <= now; });
    due.assign(m_items.begin(), firstLater);
    m_items.erase(m_items.begin(), firstLater);
    for (const QDateTime &when : due)
        Q_EMIT alarm(when);
}

} // namespace tavrin
