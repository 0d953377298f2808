#pragma once

#include <QDateTime>

namespace tavrin {

// Where the alarm windows and their alarm lists read the time of day. The program uses the
// system clock; tests set the time themselves.
class AlarmClock {
public:
    virtual ~AlarmClock();
    virtual QDateTime now() const = 0;
};

class SystemClock : public AlarmClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace tavrin
