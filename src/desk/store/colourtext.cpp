/*
 * Converts stored colour texts to colour values and back. Parsing tries the named colours, then
 * the system colour names, then a decimal or "$" hexadecimal literal, and throws StoreError with
 * msscolour for anything else. Formatting looks for a name in the same two tables first and falls
 * back to "$" with eight hexadecimal digits, which colourByNumber reads back to the same value.
 */
#include "desk/store/colourtext.h"

#include "desk/store/integertext.h"
#include "desk/store/storeerror.h"

#include <iterator>
#include <optional>

namespace tavrin {
namespace {

struct NamedColour {
    quint32 value;
    const char *name;
};

// Searched in order in both directions; clNone's value lies above the 24-bit colours and below the
// system range.
constexpr NamedColour kNamedColours[] = {
    {0x000000, "clBlack"},   {0x000080, "clMaroon"},  {0x008000, "clGreen"}, {0x008080, "clOlive"},
    {0x800000, "clNavy"},    {0x800080, "clPurple"},  {0x808000, "clTeal"},  {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},  {0x0000FF, "clRed"},     {0x00FF00, "clLime"},  {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},    {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"},  {0xFFFFFF, "clWhite"},
    {kColourNone, "clNone"},
};

// System colours, 0x80000000 + index.
constexpr const char *kSystemColours[] = {
    "clScrollBar",    "clBackground",     "clActiveCaption", "clInactiveCaption", "clMenu",
    "clWindow",       "clWindowFrame",    "clMenuText",      "clWindowText",      "clCaptionText",
    "clActiveBorder", "clInactiveBorder", "clAppWorkSpace",  "clHighlight",       "clHighlightText",
    "clBtnFace",      "clBtnShadow",      "clGrayText",      "clBtnText",         "clInactiveCaptionText",
    "clBtnHighlight", "cl3DDkShadow",     "cl3DLight",       "clInfoText",        "clInfoBk",
};
// 25 names, so system values run from kSystemColourBase to kSystemColourBase + 24.
constexpr quint32 kSystemColourCount = std::size(kSystemColours);

// Letter case is ignored, so "CLTEAL" matches "clTeal".
bool sameName(const QString &text, const char *name)
{
    return text.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
}

std::optional<quint32> colourByName(const QString &text)
{
    for (const auto &c : kNamedColours)
        if (sameName(text, c.name))
            return c.value;
    // Index k gives kSystemColourBase + k; e.g. "clBtnFace" at index 15 gives 0x8000000F.
    for (quint32 k = 0; k < kSystemColourCount; ++k)
        if (sameName(text, kSystemColours[k]))
            return kSystemColourBase + k;
    return std::nullopt;
}

// The value of one hexadecimal digit in either case, or -1 for any other character.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// An integer literal as the stored colours use them: decimal with an optional sign, in the range of
// a 32-bit signed integer, or "$" and hexadecimal digits within 32 bits.
std::optional<quint32> colourByNumber(const QString &text)
{
    if (text.startsWith(QLatin1Char('$'))) {
        // A lone "$" is no number.
        if (text.size() < 2)
            return std::nullopt;
        quint64 value = 0;
        for (qsizetype i = 1; i < text.size(); ++i) {
            const int digit = hexDigit(text[i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + quint64(digit);
            // Checked after each digit, so "$100000000" is refused once its ninth digit passes 32
            // bits, while "$000000001" passes.
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return quint32(value);
    }
    // A negative decimal keeps its two's-complement bit pattern: "-1" gives 0xFFFFFFFF.
    if (auto value = parseInteger(text))
        return quint32(*value);
    return std::nullopt;
}

} // namespace

quint32 parseColourText(const QString &text)
{
    if (auto named = colourByName(text))
        return *named;
    if (auto number = colourByNumber(text))
        return *number;
    // The message carries the refused text.
    throw StoreError(Message(msg::msscolour, {text}));
}

QString colourName(quint32 colour)
{
    for (const auto &c : kNamedColours)
        if (c.value == colour)
            return QString::fromLatin1(c.name);
    // The subtraction runs only after the base check, so it cannot wrap; 0x80000019 lies past the
    // last index and has no name.
    if (colour >= kSystemColourBase && colour - kSystemColourBase < kSystemColourCount)
        return QString::fromLatin1(kSystemColours[colour - kSystemColourBase]);
    return QString();
}

QString formatColourText(quint32 colour)
{
    QString name = colourName(colour);
    if (!name.isEmpty())
        return name;
    // Zero-padded to eight digits, then upper-cased: 0xABC gives "$00000ABC".
    return QLatin1Char('$') + QStringLiteral("%1").arg(colour, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace tavrin
