#pragma once

#include <QColor>
#include <QtGlobal>

namespace tavrin {

// The screen colour of a stored colour value (0x00BBGGRR; 0x80000000 + k for the desktop's
// system colour k, taken from the application palette).
QColor colourFromValue(quint32 value);

} // namespace tavrin
