// The calculator's arithmetic: key sequences and what the display shows after them.
#include "desk/tools/calculatorengine.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using Key = CalculatorEngine::Key;

// Keys written as text: digits, "." the decimal point, + - * / = %, "s" sign, "C", "E" (CE),
// "<" backspace, and memory keys "m" MC, "r" MR, "S" MS, "p" M+.
std::vector<Key> keysOf(const char *sequence)
{
    std::vector<Key> keys;
    for (const char *c = sequence; *c; ++c) {
        switch (*c) {
        case 's':
            keys.push_back(Key::Sign);
            break;
        case 'C':
            keys.push_back(Key::Clear);
            break;
        case 'E':
            keys.push_back(Key::ClearEntry);
            break;
        case '<':
            keys.push_back(Key::Backspace);
            break;
        case 'm':
            keys.push_back(Key::MemoryClear);
            break;
        case 'r':
            keys.push_back(Key::MemoryRecall);
            break;
        case 'S':
            keys.push_back(Key::MemoryStore);
            break;
        case 'p':
            keys.push_back(Key::MemoryAdd);
            break;
        case ' ':
            break;
        default: {
            const std::optional<Key> key = CalculatorEngine::keyForCharacter(QChar::fromLatin1(*c));
            EXPECT_TRUE(key.has_value()) << "no key for " << *c;
            if (key)
                keys.push_back(*key);
        }
        }
    }
    return keys;
}

struct CalculatorCase {
    const char *keys;
    QString display;
};

TEST(CalculatorEngine, ShowsWhatEachKeySequenceGives)
{
    const QString divisionByZero = CalculatorEngine::kDivisionByZeroText;
    const CalculatorCase cases[] = {
        {"", QStringLiteral("0")},
        {"007", QStringLiteral("7")},
        {"12+34=", QStringLiteral("46")},
        {"2+3*4=", QStringLiteral("20")}, // left to right
        {"2+3*", QStringLiteral("5")},    // the running value shows when the next operator comes
        {"9-12=", QStringLiteral("-3")},
        {"7/2=", QStringLiteral("3.5")},
        {"1/3=", QStringLiteral("0.333333333333333")},
        {"0.1+0.2=", QStringLiteral("0.3")},
        {".5+.5=", QStringLiteral("1")},
        {"1..2", QStringLiteral("1.2")},   // a second point is ignored
        {"5+-3=", QStringLiteral("2")},    // the last operator pressed counts
        {"200+10%", QStringLiteral("20")}, // percent of the running value
        {"200+10%=", QStringLiteral("220")},
        {"50*10%=", QStringLiteral("5")},
        {"50%", QStringLiteral("0.5")},
        {"5s", QStringLiteral("-5")},
        {"5ss", QStringLiteral("5")},
        {"0s", QStringLiteral("0")},
        {"12+3s=", QStringLiteral("9")},
        {"123<", QStringLiteral("12")},
        {"1<<", QStringLiteral("0")},
        {"12+3=<", QStringLiteral("15")},  // a result is not edited
        {"12+3E4=", QStringLiteral("16")}, // CE replaces the operand only
        {"12+3C", QStringLiteral("0")},
        {"5S C r", QStringLiteral("5")},                           // MS, then MR after C
        {"5S 3p C r", QStringLiteral("8")},                        // M+ adds to the memory
        {"5S m C r", QStringLiteral("0")},                         // MC
        {"2*r", QStringLiteral("0")},                              // MR of an empty memory
        {"123456789012345678", QStringLiteral("123456789012345")}, // at most 15 digits
        {"99999999*99999999=", QStringLiteral("9.9999998e+15")},
        {"5/0=", divisionByZero},
        {"5/0", QStringLiteral("0")}, // no error before the operand is used
        {"5/0+", divisionByZero},
        {"5/0=7+1", divisionByZero}, // ignored until cleared
        {"5/0=C7+1=", QStringLiteral("8")},
        {"5/0=E7+1=", QStringLiteral("8")}, // CE after an error starts afresh
        {"0/0=", divisionByZero},
    };
    for (const CalculatorCase &c : cases) {
        CalculatorEngine engine;
        for (const Key key : keysOf(c.keys))
            engine.press(key);
        EXPECT_EQ(engine.display(), c.display) << "keys: " << c.keys;
    }
}

TEST(CalculatorEngine, DivisionByZeroIsAnErrorThatClearEnds)
{
    CalculatorEngine engine;
    for (const Key key : keysOf("8/0="))
        engine.press(key);
    EXPECT_TRUE(engine.hasError());
    engine.press(Key::MemoryStore); // the error text never reaches the memory
    EXPECT_FALSE(engine.hasMemory());
    engine.press(Key::Clear);
    EXPECT_FALSE(engine.hasError());
    EXPECT_EQ(engine.display(), QStringLiteral("0"));
}

TEST(CalculatorEngine, ResultsOutOfRangeAreAnError)
{
    CalculatorEngine engine;
    for (const Key key : keysOf("999999999999999*999999999999999="))
        engine.press(key);
    for (int i = 0; i < 30; ++i) {
        engine.press(Key::Multiply);
        for (const Key key : keysOf("999999999999999="))
            engine.press(key);
    }
    EXPECT_TRUE(engine.hasError());
    EXPECT_EQ(engine.display(), CalculatorEngine::kOverflowText);
}

TEST(CalculatorEngine, ShowsAndTakesTheGivenDecimalPoint)
{
    CalculatorEngine engine(u',');
    for (const Key key : keysOf("1,5+1.25="))
        engine.press(key);
    EXPECT_EQ(engine.display(), QStringLiteral("2,75"));
}

} // namespace
} // namespace tavrin
