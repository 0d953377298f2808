// The keyboard's rules on a desk, without widgets: the arrow keys go to the nearest shortcut in
// their direction, and typed letters to the next caption that starts with them.
#include "desk/layout/desknavigation.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin {
namespace {

// Six shortcuts of 32 by 32 pixels:
//   A (20,20)    B (100,20)    C (180,20)
//   D (20,120)                 E (180,130)
//                F (100,220)
enum Place { A, B, C, D, E, F, None = -1 };

// The rects are listed in Place order, so a Place value is also its index into this vector.
std::vector<QRect> places()
{
    return {QRect(20, 20, 32, 32),  QRect(100, 20, 32, 32), QRect(180, 20, 32, 32),
            QRect(20, 120, 32, 32), QRect(180, 130, 32, 32), QRect(100, 220, 32, 32)};
}

// from and to are indices into places(). None (-1) marks a move that must find nothing.
struct MoveCase {
    const char *what;
    Place from;
    MoveDirection direction;
    Place to;
};

// Worked angles: from D (20,120) down to F (100,220) is 80 across and 100 down, so F lies within
// 45 degrees of down. From F left to D is 80 across and 100 up, which leans more up than left, so
// F finds nothing.
const MoveCase kMoves[] = {
    {"Right along the row", A, MoveDirection::Right, B},
    {"Right again", B, MoveDirection::Right, C},
    {"Right at the row's end stays", C, MoveDirection::Right, None},
    {"Left along the row", C, MoveDirection::Left, B},
    {"Left at the left edge stays", A, MoveDirection::Left, None},
    {"Up at the top stays", B, MoveDirection::Up, None},
    {"Down the column", A, MoveDirection::Down, D},
    {"Down from the middle: the one in the column before nearer ones aside", B, MoveDirection::Down, F},
    {"Down with none in the column: the nearest within 45 degrees", D, MoveDirection::Down, F},
    {"Right to a shortcut a little lower in the same row", D, MoveDirection::Right, E},
    {"Left from a lower shortcut to its row", E, MoveDirection::Left, D},
    {"Left from the bottom: nothing within 45 degrees", F, MoveDirection::Left, None},
    {"Up the column", F, MoveDirection::Up, B},
    {"Up from the right column", E, MoveDirection::Up, C},
    {"Down the right column", C, MoveDirection::Down, E},
    {"Down from the last row stays", F, MoveDirection::Down, None},
};

TEST(NearestInDirection, GoesToTheNearestShortcutThatWay)
{
    const std::vector<QRect> desk = places();
    // Place values pass as plain int indices, and a miss comes back as -1, which equals None.
    for (const MoveCase &entry : kMoves)
        EXPECT_EQ(nearestInDirection(desk, entry.from, entry.direction), entry.to) << entry.what;
}

// Both candidates lie 80 across and 80 down, exactly on the 45-degree line and equally far. The
// tie goes to index 1. Starts at index 3 (past the end) or -1 give -1, as does a desk with a
// single shortcut.
TEST(NearestInDirection, EqualDistancesGoByOrderAndBadStartsFindNothing)
{
    // Two shortcuts as far below and to either side: the first in the list wins.
    const std::vector<QRect> desk{QRect(100, 0, 32, 32), QRect(180, 80, 32, 32), QRect(20, 80, 32, 32)};
    EXPECT_EQ(nearestInDirection(desk, 0, MoveDirection::Down), 1);
    EXPECT_EQ(nearestInDirection(desk, 3, MoveDirection::Down), -1);
    EXPECT_EQ(nearestInDirection(desk, -1, MoveDirection::Down), -1);
    EXPECT_EQ(nearestInDirection({QRect(0, 0, 32, 32)}, 0, MoveDirection::Right), -1);
}

// atMs is the key's time in milliseconds, current is the focused caption's index (-1 for none),
// and expected is the index type() must return.
struct Keystroke {
    const char *text;
    qint64 atMs;
    int current;
    int expected;
};

struct TypeAheadCase {
    const char *what;
    std::vector<Keystroke> keys;
};

// Captions in reading order.
const QStringList kCaptions{QStringLiteral("Mail"), QStringLiteral("Musik"), QStringLiteral("Editor"),
                            QStringLiteral("mail 2"), QStringLiteral("Browser")};

// The time cases pin the limit. A gap of exactly 1000 ms still extends the prefix, so "e" then "d"
// make "ed". A gap of 1001 ms starts over with "b". At 1900 ms "edb" matches no caption and gives
// -1. Matching ignores case, so "mA" still fits "Mail".
const TypeAheadCase kTyping[] = {
    {"a first letter finds the first caption with it", {{"m", 0, -1, 0}}},
    {"a letter typed in upper case too", {{"B", 0, -1, 4}}},
    {"more letters narrow the prefix", {{"m", 0, -1, 0}, {"u", 300, 0, 1}}},
    {"a longer prefix stays on the focused caption while it fits",
     {{"m", 0, -1, 0}, {"A", 100, 0, 0}, {"i", 200, 0, 0}, {"l", 300, 0, 0}, {" ", 400, 0, 3}}},
    {"a new first letter looks from the caption after the focused one", {{"m", 0, 0, 1}}},
    {"the same letter again steps through the captions with it",
     {{"m", 0, -1, 0}, {"m", 200, 0, 1}, {"m", 400, 1, 3}, {"m", 600, 3, 0}}},
    {"a second without typing starts a new prefix", {{"e", 0, -1, 2}, {"b", 1001, 2, 4}}},
    {"within the second the letters add up", {{"e", 0, -1, 2}, {"d", 1000, 2, 2}, {"b", 1900, 2, -1}}},
    {"no caption starts with it", {{"z", 0, 1, -1}}},
};

TEST(TypeAhead, FindsTheNextCaptionStartingWithTheTypedLetters)
{
    for (const TypeAheadCase &entry : kTyping) {
        // Each case gets a fresh TypeAhead, so no prefix or last key time carries over from the
        // case before.
        TypeAhead typeAhead;
        int step = 0;
        for (const Keystroke &key : entry.keys) {
            // Keys run in order on the same object, so each expectation depends on the prefix and
            // time left by the keys before it.
            EXPECT_EQ(typeAhead.type(QString::fromUtf8(key.text), key.atMs, kCaptions, key.current), key.expected)
                << entry.what << ", key " << step;
            ++step;
        }
    }
}

TEST(TypeAhead, ResetForgetsThePrefixAndNoCaptionsFindNothing)
{
    TypeAhead typeAhead;
    EXPECT_EQ(typeAhead.type(QStringLiteral("e"), 0, kCaptions, -1), 2);
    // Without reset(), "b" typed 100 ms after "e" would extend the prefix to "eb", which fits no
    // caption. After reset it starts afresh and finds "Browser" at index 4.
    typeAhead.reset();
    EXPECT_EQ(typeAhead.type(QStringLiteral("b"), 100, kCaptions, 2), 4);
    EXPECT_EQ(typeAhead.prefix(), QStringLiteral("b"));
    // With an empty caption list there is nothing to match, so the result is -1 whatever the
    // prefix.
    EXPECT_EQ(typeAhead.type(QStringLiteral("x"), 5000, {}, -1), -1);
}

} // namespace
} // namespace tavrin
