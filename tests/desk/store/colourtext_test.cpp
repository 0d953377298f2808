/*
 * Checks that parseColourText and formatColourText convert between colour values and text: cl
 * names in any letter case, system colours at 0x80000000 plus an index, clNone, "$" hex and signed
 * decimal input, with a StoreError for anything else. Formatting prefers a name and otherwise
 * writes "$" and eight upper-case hex digits, so each value tested comes back unchanged.
 */
#include "desk/store/colourtext.h"
#include "desk/store/storeerror.h"

#include <gtest/gtest.h>

using namespace tavrin;

TEST(ColourText, BasicNames)
{
    // The table puts red in the low byte and blue in the third, so clRed is 0x0000FF and clBlue
    // 0xFF0000.
    const std::pair<const char *, quint32> colours[] = {
        {"clBlack", 0x000000},  {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000},   {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    };
    for (const auto &[name, value] : colours) {
        EXPECT_EQ(parseColourText(QString::fromLatin1(name)), value) << name;
        EXPECT_EQ(parseColourText(QString::fromLatin1(name).toLower()), value) << name;
        EXPECT_EQ(parseColourText(QString::fromLatin1(name).toUpper()), value) << name;
        // Formatting always gives the mixed-case spelling from the table, whatever case was
        // parsed.
        EXPECT_EQ(formatColourText(value), QString::fromLatin1(name));
    }
}

TEST(ColourText, SystemColoursAndNone)
{
    const char *names[] = {
        "clScrollBar",    "clBackground",     "clActiveCaption", "clInactiveCaption", "clMenu",
        "clWindow",       "clWindowFrame",    "clMenuText",      "clWindowText",      "clCaptionText",
        "clActiveBorder", "clInactiveBorder", "clAppWorkSpace",  "clHighlight",       "clHighlightText",
        "clBtnFace",      "clBtnShadow",      "clGrayText",      "clBtnText",         "clInactiveCaptionText",
        "clBtnHighlight", "cl3DDkShadow",     "cl3DLight",       "clInfoText",        "clInfoBk"};
    // Index k names the system colour 0x80000000 + k; for example k = 2 gives clActiveCaption as
    // 0x80000002.
    for (quint32 k = 0; k < 25; ++k) {
        EXPECT_EQ(parseColourText(QString::fromLatin1(names[k])), 0x80000000u + k) << names[k];
        EXPECT_EQ(formatColourText(0x80000000u + k), QString::fromLatin1(names[k]));
    }
    // Index 25 is one past the last name, so it falls back to hex.
    EXPECT_EQ(formatColourText(0x80000019u), "$80000019");
    EXPECT_EQ(parseColourText("clNone"), 0x1FFFFFFFu);
    EXPECT_EQ(parseColourText("CLNONE"), 0x1FFFFFFFu);
    EXPECT_EQ(formatColourText(0x1FFFFFFFu), "clNone");
}

TEST(ColourText, SameColourWhateverTheSpelling)
{
    EXPECT_EQ(parseColourText("clteal"), parseColourText("clTeal"));
    EXPECT_EQ(parseColourText("$00808000"), parseColourText("clTeal"));
    EXPECT_EQ(parseColourText("clwhite"), 0xFFFFFFu);
}

TEST(ColourText, Numbers)
{
    EXPECT_EQ(parseColourText("$000080FF"), 0x000080FFu);
    // Fewer than eight hex digits are accepted and read as the low digits.
    EXPECT_EQ(parseColourText("$80ff"), 0x80FFu);
    EXPECT_EQ(parseColourText("$FFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(parseColourText("33023"), 33023u);
    EXPECT_EQ(parseColourText("+12"), 12u);
    // Decimal is read as a signed 32-bit number and kept as its two's-complement bits, so
    // -2147483648 becomes 0x80000000.
    EXPECT_EQ(parseColourText("-16777201"), quint32(-16777201));
    EXPECT_EQ(parseColourText("2147483647"), 0x7FFFFFFFu);
    EXPECT_EQ(parseColourText("-2147483648"), 0x80000000u);
}

TEST(ColourText, AnythingElseIsAnError)
{
    // Rejected: surrounding spaces, a 0x prefix, nine hex digits, decimals outside the signed
    // 32-bit range, lone signs, fractions and partial names.
    for (const char *bad : {"", "$", "teal", "clTea", "clTeal ", " clTeal", "12a", " 5", "5 ", "0x80FF",
                            "$1FFFFFFFF", "$00-8", "2147483648", "-2147483649", "-", "+", "$ 1", "1.5"}) {
        EXPECT_THROW(parseColourText(QString::fromLatin1(bad)), StoreError) << bad;
    }
    // The error text must repeat the bad input.
    try {
        parseColourText("purpleish");
        FAIL();
    } catch (const StoreError &e) {
        EXPECT_TRUE(e.text().contains("purpleish"));
    }
}

TEST(ColourText, FormatsUnnamedAsEightUpperHexDigits)
{
    EXPECT_EQ(formatColourText(0x000080FF), "$000080FF"); // pure orange
    EXPECT_EQ(formatColourText(0x00123456), "$00123456");
    EXPECT_EQ(formatColourText(0x00abcdef), "$00ABCDEF");
    EXPECT_EQ(formatColourText(1), "$00000001");
    EXPECT_EQ(formatColourText(0xFFFFFFFF), "$FFFFFFFF");
    EXPECT_EQ(formatColourText(0), "clBlack");
}

TEST(ColourText, RoundTrip)
{
    // 0x8000000F goes out and back through clBtnFace and 0x808000 through clTeal, so the named
    // path and the hex path are both covered.
    for (quint32 v : {0u, 1u, 0x80FFu, 0x808000u, 0x8000000Fu, 0x1FFFFFFFu, 0xFFFFFFFFu, 0x12345678u})
        EXPECT_EQ(parseColourText(formatColourText(v)), v);
}
