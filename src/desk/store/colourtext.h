#pragma once

#include <QString>
#include <QtGlobal>

namespace tavrin {

// Colour text, the form in which the desk colours (`color`, `labelcolor`) are stored.
// A colour value is 0x00BBGGRR (red in the low byte); 0x80000000 + k is the system colour with
// index k (clScrollBar = 0 .. clInfoBk = 24); clNone is 0x1FFFFFFF.

// Reads a colour text: one of the colour names without regard to letter case ("clteal"), or an
// integer literal, decimal ("-16777201") or hexadecimal with a leading "$" ("$00808000").
// Anything else throws StoreError.
quint32 parseColourText(const QString &text);

// Writes a colour as text: its name when it has one ("clTeal", "clBtnFace", "clNone"), otherwise
// "$" and eight upper-case hexadecimal digits ("$000080FF").
QString formatColourText(quint32 colour);

// The colour name of a value, or an empty string when it has none.
QString colourName(quint32 colour);

constexpr quint32 kSystemColourBase = 0x80000000u;
constexpr quint32 kColourNone = 0x1FFFFFFFu;

} // namespace tavrin
