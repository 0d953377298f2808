/*
 * Turns a stored 32-bit colour value into a QColor. The value is either a fixed RGB colour or one
 * of 25 system colours, which is read from the application's palette at the time of the call.
 */
#include "desk/window/deskcolour.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace tavrin {

namespace {

// The system colours in their stored order (clScrollBar = 0 ... clInfoBk = 24), as palette roles.
constexpr std::array<std::pair<QPalette::ColorGroup, QPalette::ColorRole>, 25> kSystemColours{{
    {QPalette::Active, QPalette::Button},          // clScrollBar
    {QPalette::Active, QPalette::Window},          // clBackground
    {QPalette::Active, QPalette::Highlight},       // clActiveCaption
    {QPalette::Inactive, QPalette::Button},        // clInactiveCaption
    {QPalette::Active, QPalette::Window},          // clMenu
    {QPalette::Active, QPalette::Base},            // clWindow
    {QPalette::Active, QPalette::Shadow},          // clWindowFrame
    {QPalette::Active, QPalette::WindowText},      // clMenuText
    {QPalette::Active, QPalette::Text},            // clWindowText
    {QPalette::Active, QPalette::HighlightedText}, // clCaptionText
    {QPalette::Active, QPalette::Mid},             // clActiveBorder
    {QPalette::Inactive, QPalette::Mid},           // clInactiveBorder
    {QPalette::Active, QPalette::Dark},            // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},       // clHighlight
    {QPalette::Active, QPalette::HighlightedText}, // clHighlightText
    {QPalette::Active, QPalette::Button},          // clBtnFace
    {QPalette::Active, QPalette::Dark},            // clBtnShadow
    {QPalette::Disabled, QPalette::Text},          // clGrayText
    {QPalette::Active, QPalette::ButtonText},      // clBtnText
    {QPalette::Inactive, QPalette::WindowText},    // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},           // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},          // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},        // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},     // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},     // clInfoBk
}};

} // namespace

QColor colourFromValue(quint32 value)
{
    // With the top bit set, the low byte indexes the system colour table and the other bits are
    // ignored. Example: 0x80000005 gives index 5, the active Base colour.
    if (value & 0x80000000u) {
        const quint32 index = value & 0xFFu;
        if (index < kSystemColours.size()) {
            const auto [group, role] = kSystemColours[index];
            return QGuiApplication::palette().color(group, role);
        }
        // Indexes 25 to 255 have no entry and give black.
        return Qt::black;
    }
    // Otherwise red is the low byte, green the next and blue the third; the top byte is dropped.
    // Example: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace tavrin
