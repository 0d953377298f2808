/*
 * Rings the desktop bell a given number of times without blocking the caller.
 */
#include "desk/tools/bell.h"

#include <QApplication>
#include <QTimer>

namespace tavrin {

Bell::~Bell() = default;

void DesktopBell::ring(int times)
{
    constexpr int kGapMilliseconds = 250;
    for (int i = 0; i < times; ++i) {
        // The first beep sounds now and the rest are timed on the application: three rings sound
        // at 0, 250 and 500 ms.
        if (i == 0)
            QApplication::beep();
        else
            QTimer::singleShot(i * kGapMilliseconds, qApp, [] { QApplication::beep(); });
    }
}

} // namespace tavrin
