#pragma once

// A clock that stands still until the test moves it, and a bell that counts its rings.

#include "desk/tools/alarmclock.h"
#include "desk/tools/bell.h"

#include <vector>

namespace tavrin::test {

class FakeClock : public AlarmClock {
public:
    explicit FakeClock(QDateTime start) : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }
    void advanceSeconds(int seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

class CountingBell : public Bell {
public:
    void ring(int times) override { rings.push_back(times); }
    std::vector<int> rings;
};

inline QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

} // namespace tavrin::test
