// Messages told in the language in force, and the language a first start takes from the locale.

#include "common/lang/interfacelanguage.h"
#include "common/lang/languagefile.h"
#include "common/lang/message.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace tavrin {
namespace {

// A key and its German text, whose %1 and %2 are filled with a message's values.
constexpr MessageKey kOuter{"mssouter", u"Die Datei %1 fehlt: %2"};
constexpr MessageKey kInner{"mssinner", u"kein Zugriff"};

// CurrentLanguage::replace takes a shared, read-only file, so the parsed bytes are wrapped once
// here.
std::shared_ptr<const LanguageFile> file(const char *text)
{
    return std::make_shared<const LanguageFile>(LanguageFile::fromBytes(QByteArray(text)));
}

struct FillCase {
    const char *name;
    const char16_t *text;
    QStringList values;
    const char16_t *expected;
    friend void PrintTo(const FillCase &c, std::ostream *os) { *os << c.name; }
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, PutsEachValueInItsPlace)
{
    // Placeholders are filled in one pass: a value holding "%2" is not filled again, a %3 without
    // a value stays, and "100%" is untouched.
    EXPECT_EQ(fillPlaceholders(QString::fromUtf16(GetParam().text), GetParam().values),
              QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Placeholders, FillTest,
    ::testing::Values(FillCase{"InOrder", u"%1 und %2", {"a", "b"}, u"a und b"},
                      FillCase{"OutOfOrder", u"%2 vor %1", {"a", "b"}, u"b vor a"},
                      FillCase{"Twice", u"%1/%1", {"x"}, u"x/x"},
                      // A value that holds a marker is not filled again.
                      FillCase{"ValueWithMarker", u"%1 und %2", {"%2", "b"}, u"%2 und b"},
                      FillCase{"MarkerWithoutValue", u"%1 %3 100%", {"a"}, u"a %3 100%"},
                      FillCase{"NoMarker", u"Text", {"a"}, u"Text"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MessageTest, WithoutFileTheGermanTextsAreUsed)
{
    // A value may itself be a Message, which is rendered in the same language as its outer one.
    const Message message(kOuter, {QStringLiteral("/x/y"), Message(kInner)});
    const CurrentLanguage none;
    EXPECT_EQ(message.german(), u"Die Datei /x/y fehlt: kein Zugriff");
    // With no file held, text gives the same string as german.
    EXPECT_EQ(message.text(none), message.german());
}

TEST(MessageTest, EveryKeyIsReadFromTheCurrentFileWhenShown)
{
    const Message message(kOuter, {QStringLiteral("/x/y"), Message(kInner)});
    CurrentLanguage language;
    language.replace(file("[Misc]\nmssouter=The file %1 is missing: %2\nmssinner=no access\n"));
    // Both keys come from the file at the time text is called, not when the message was built.
    EXPECT_EQ(message.text(language), u"The file /x/y is missing: no access");
    // The same message, told after a switch of language, speaks the new one.
    language.replace(file("[Misc]\nmssouter=Falta el archivo %1: %2*|*fin\nmssinner=sin acceso\n"));
    // After replace, the same message speaks Spanish, and the "*|*" marker in the file's value has
    // turned into CR LF.
    EXPECT_EQ(message.text(language), u"Falta el archivo /x/y: sin acceso\r\nfin");
}

TEST(MessageTest, ALiteralReadsTheSameInEveryLanguage)
{
    CurrentLanguage language;
    language.replace(file("[Misc]\nmssouter=x\n"));
    // A literal has no key, so it is never looked up, even when a file holds an entry named like
    // its text.
    const Message literal(QStringLiteral("mssouter %1"));
    EXPECT_EQ(literal.text(language), u"mssouter %1");
    EXPECT_FALSE(literal.key().has_value());
}

TEST(MessageTest, AFixedPatternStaysButItsValuesFollowTheLanguage)
{
    CurrentLanguage language;
    language.replace(file("[Misc]\nmssinner=no access\n"));
    // The pattern stays fixed, while the Message value still follows the language; the literal
    // value "a%2b" is not filled again.
    const Message fixed(QStringLiteral("Skipping file: %1\r\n   %2"),
                        {QStringLiteral("a%2b"), Message(kInner)});
    EXPECT_EQ(fixed.german(), u"Skipping file: a%2b\r\n   kein Zugriff");
    EXPECT_EQ(fixed.text(language), u"Skipping file: a%2b\r\n   no access");
    EXPECT_FALSE(fixed.key().has_value());
}

struct LocaleCase {
    const char *name;
    const char *lcAll;
    const char *lcMessages;
    const char *lang;
    const char *code;
    friend void PrintTo(const LocaleCase &c, std::ostream *os) { *os << c.name; }
};

class FirstLanguageTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(FirstLanguageTest, FollowsTheDecidingLocaleVariable)
{
    const LocaleCase &c = GetParam();
    // The arguments are LC_ALL, LC_MESSAGES and LANG; the first non-empty one decides. Its
    // language part, before '_', '.' or '@', gives EN for "en", SP for "es" and GE for anything
    // else, C and empty included.
    EXPECT_EQ(languageCodeForLocale(QString::fromLatin1(c.lcAll), QString::fromLatin1(c.lcMessages),
                                    QString::fromLatin1(c.lang)),
              QString::fromLatin1(c.code));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, FirstLanguageTest,
    ::testing::Values(LocaleCase{"GermanLang", "", "", "de_DE.UTF-8", "GE"},
                      LocaleCase{"EnglishLang", "", "", "en_US.UTF-8", "EN"},
                      LocaleCase{"SpanishLang", "", "", "es_ES.UTF-8", "SP"},
                      LocaleCase{"SpanishMexico", "", "", "es_MX", "SP"},
                      LocaleCase{"AustrianWithModifier", "", "", "de_AT@euro", "GE"},
                      LocaleCase{"LanguageAlone", "", "", "en", "EN"},
                      LocaleCase{"FrenchIsGerman", "", "", "fr_FR.UTF-8", "GE"},
                      LocaleCase{"CIsGerman", "", "", "C.UTF-8", "GE"},
                      LocaleCase{"PosixIsGerman", "", "", "POSIX", "GE"},
                      LocaleCase{"NothingSetIsGerman", "", "", "", "GE"},
                      // "eng" is another language than "en".
                      LocaleCase{"LongerCodeIsNotEnglish", "", "", "eng_XX", "GE"},
                      LocaleCase{"MessagesBeforeLang", "", "es_ES.UTF-8", "en_GB.UTF-8", "SP"},
                      LocaleCase{"AllBeforeMessages", "en_US.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8", "EN"},
                      LocaleCase{"AllCOverridesLang", "C", "", "es_ES.UTF-8", "GE"},
                      LocaleCase{"EmptyAllIsSkipped", "", "", "es_ES", "SP"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InterfaceLocaleTest, MonthAndDayNamesAreThoseOfTheLanguage)
{
    // Each code maps to a locale of its language, seen here in month names and decimal points.
    EXPECT_EQ(localeForLanguage(QStringLiteral("GE")).monthName(12), u"Dezember");
    EXPECT_EQ(localeForLanguage(QStringLiteral("EN")).monthName(12), u"December");
    EXPECT_EQ(localeForLanguage(QStringLiteral("SP")).monthName(12), u"diciembre");
    // Day 3 is Wednesday in QLocale's numbering, narrowed to one letter in Spanish.
    EXPECT_EQ(localeForLanguage(QStringLiteral("SP")).dayName(3, QLocale::NarrowFormat), u"X");
    EXPECT_EQ(localeForLanguage(QStringLiteral("EN")).decimalPoint(), u".");
    EXPECT_EQ(localeForLanguage(QStringLiteral("GE")).decimalPoint(), u",");
    EXPECT_EQ(localeForLanguage(QStringLiteral("SP")).decimalPoint(), u",");
}

} // namespace
} // namespace tavrin
