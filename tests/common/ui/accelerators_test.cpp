// Accelerator letters: which letter a caption gets, and that the caption still reads the same.

#include "common/ui/accelerators.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace tavrin {
namespace {

// One row of the letter table: the caption, the letters other captions have already taken, and the
// caption expected back. PrintTo makes gtest report a failing case by its name rather than by its
// raw pointers.
struct LetterCase {
    const char *name;
    const char16_t *caption;
    const char *used; // letters taken before
    const char16_t *expected;
    friend void PrintTo(const LetterCase &c, std::ostream *os) { *os << c.name; }
};

// The fixture holds no state; each test instance gets one LetterCase through GetParam().
class LetterTest : public ::testing::TestWithParam<LetterCase> {};

// Each case makes three checks: the exact result, the same text once the marks are stripped (so
// only an ampersand was added), and, where a letter was chosen, that `used` now holds it. For
// "Schließen" with nothing taken, `used` starts empty, so withAccelerator itself must add the
// letter it picks.
TEST_P(LetterTest, ChoosesAFreeLetterAndKeepsTheText)
{
    const LetterCase &c = GetParam();
    QSet<QChar> used;
    // The C string is walked to its terminating zero, so an empty string gives an empty set.
    for (const char *letter = c.used; *letter; ++letter)
        used.insert(QLatin1Char(*letter));
    const QString caption = QString::fromUtf16(c.caption);
    const QString result = withAccelerator(caption, used);
    EXPECT_EQ(result, QString::fromUtf16(c.expected));
    EXPECT_EQ(withoutAccelerator(result), withoutAccelerator(caption));
    // Captions that get no letter, such as "OK" with "ok" taken or "<<", yield a null QChar here,
    // and the membership check is skipped for them.
    if (const QChar letter = acceleratorOf(result); !letter.isNull())
        EXPECT_TRUE(used.contains(letter));
}

// A trace of the rules in these rows: "Übernehmen" gets "b" over "Ü" because plain letters come
// first, and "Öl" falls back to "Ö" only because "l" is taken. "Neuer Desktop" with "n" taken
// moves to the next word start "D". "Abbrechen" with "a" taken has no other word start and so
// takes the "b" inside. In "Version 2b Alpha" the "b" after a digit is not a word start, so "A" of
// "Alpha" wins.
INSTANTIATE_TEST_SUITE_P(
    Captions, LetterTest,
    ::testing::Values(LetterCase{"FirstLetter", u"Schließen", "", u"&Schließen"},
                      LetterCase{"PlainLettersBeforeUmlauts", u"Übernehmen", "", u"Ü&bernehmen"},
                      LetterCase{"AnUmlautWhenNothingElseIsFree", u"Öl", "l", u"&Öl"},
                      LetterCase{"NextWordStart", u"Neuer Desktop", "n", u"Neuer &Desktop"},
                      LetterCase{"LetterInsideAWord", u"Abbrechen", "a", u"A&bbrechen"},
                      // Letter case does not make another letter.
                      LetterCase{"CaseInsensitive", u"OK", "ok", u"OK"},
                      LetterCase{"ArrowsAndBlanksAreSkipped", u"Weiter  >", "w", u"W&eiter  >"},
                      LetterCase{"OwnLetterIsKept", u"&Hilfe", "", u"&Hilfe"},
                      LetterCase{"PlainAmpersandIsNoLetter", u"Drag && Drop", "d", u"D&rag && Drop"},
                      LetterCase{"NoLetterAtAll", u"<<", "", u"<<"},
                      LetterCase{"LetterAfterADigitStartsNoWord", u"Version 2b Alpha", "v", u"Version 2b &Alpha"}),
    [](const auto &info) { return std::string(info.param.name); });

// assignAccelerators shares one letter set across the buttons of the window given, and only of
// that window. The first "Übernehmen" takes "b" and "Abbrechen" takes "A". The second "Übernehmen"
// then finds "b" taken and gets "e". The button without text stays empty, and the button in
// `other` is not touched.
TEST(AcceleratorsTest, AWindowsButtonsAndAMenusItemsTakeLettersOfTheirOwn)
{
    QWidget window;
    auto *apply = new QPushButton(QStringLiteral("Übernehmen"), &window);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), &window);
    auto *again = new QPushButton(QStringLiteral("Übernehmen"), &window);
    auto *picture = new QPushButton(&window);
    QWidget other; // another window's button keeps its caption
    auto *foreign = new QPushButton(QStringLiteral("Ende"), &other);
    assignAccelerators(&window);
    EXPECT_EQ(apply->text(), u"Ü&bernehmen");
    EXPECT_EQ(cancel->text(), u"&Abbrechen");
    EXPECT_EQ(again->text(), u"Üb&ernehmen");
    EXPECT_TRUE(picture->text().isEmpty());
    EXPECT_EQ(foreign->text(), u"Ende");

    // A caption set anew gets a letter again; the others keep theirs.
    cancel->setText(QStringLiteral("Beenden"));
    // Only the changed caption is worked out again. For "Beenden", "B" counts as taken by apply's
    // "b" because case does not count, and "e" is taken by the second button, so the first free
    // letter is "n". Apply keeps its "b" instead of being reassigned.
    assignAccelerators(&window);
    EXPECT_EQ(cancel->text(), u"Bee&nden");
    EXPECT_EQ(apply->text(), u"Ü&bernehmen");

    QMenu menu;
    QAction *copy = menu.addAction(QStringLiteral("Kopieren"));
    menu.addSeparator();
    QAction *move = menu.addAction(QStringLiteral("Verschieben"));
    QAction *desk = menu.addAction(QStringLiteral("Kunden"));
    // A menu keeps its own letter set apart from the window's, so "Kopieren" and "Verschieben"
    // take their first letters. Without the exclusion, "Kunden" would find "K" taken and get a
    // later letter. With it, the caption stays unmarked. The separator has no text and takes no
    // letter.
    excludeFromAccelerators(desk);
    assignAccelerators(&menu);
    EXPECT_EQ(copy->text(), u"&Kopieren");
    EXPECT_EQ(move->text(), u"&Verschieben");
    EXPECT_EQ(desk->text(), u"Kunden");
}

} // namespace
} // namespace tavrin
