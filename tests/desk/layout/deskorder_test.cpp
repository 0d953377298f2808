// Desk names in list-box order, with and without the collator.
#include "desk/layout/deskorder.h"

#include <QCollator>

#include <gtest/gtest.h>

#include <algorithm>

namespace tavrin {
namespace {

QStringList collated(QStringList names, const QLocale &locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

// ASCII names that probe the plain order: case, digits against letters, blanks, prefixes and
// names that differ only in case (which keep their order).
const QStringList kPlainNames = {
    u"online"_qs, u"Arbeit"_qs, u"arbeit"_qs, u"ARBEIT 2"_qs, u"Arbeit2"_qs, u"Arbeit 10"_qs, u"2024"_qs,
    u"10 Spiele"_qs, u"B"_qs, u"b"_qs, u"ab"_qs, u"a b"_qs, u"A"_qs, u"zz"_qs, u"Zimmer"_qs,
    u"spiele"_qs, u"Spiele"_qs, u" vorne"_qs, u"9"_qs, u"x1y"_qs, u"X1Y"_qs, u"Chor"_qs, u"Cello"_qs,
    u"Llama"_qs, u"Luna"_qs, u"Nube"_qs, u"ame"_qs,
};

class PlainOrder : public testing::TestWithParam<QLocale::Language> {};

TEST_P(PlainOrder, IsTheCollatorsOrderForPlainNames)
{
    const QLocale locale(GetParam());
    ASSERT_TRUE(plainOrderHolds(kPlainNames, locale));
    QStringList sorted = kPlainNames;
    sortDeskNames(sorted, locale);
    const QLocale rules = GetParam() == QLocale::C ? QLocale(QLocale::German) : locale;
    EXPECT_EQ(sorted, collated(kPlainNames, rules)) << sorted.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PlainOrder,
                         testing::Values(QLocale::C, QLocale::German, QLocale::English, QLocale::Spanish,
                                         QLocale::French, QLocale::Italian, QLocale::Dutch, QLocale::Portuguese));

struct CollatedCase {
    const char *label;
    QLocale::Language language;
    QStringList names;
    QStringList sorted;
};

class CollatedOrder : public testing::TestWithParam<CollatedCase> {};

TEST_P(CollatedOrder, FollowsTheLanguageRules)
{
    const CollatedCase &c = GetParam();
    EXPECT_FALSE(plainOrderHolds(c.names, QLocale(c.language)));
    QStringList names = c.names;
    sortDeskNames(names, QLocale(c.language));
    EXPECT_EQ(names, c.sorted) << names.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Names, CollatedOrder,
    testing::Values(
        // An umlaut sorts with its letter, not after "z" as its code would.
        CollatedCase{"umlaut", QLocale::German, {u"Birnen"_qs, u"Äpfel"_qs, u"Zitronen"_qs},
                     {u"Äpfel"_qs, u"Birnen"_qs, u"Zitronen"_qs}},
        CollatedCase{"noLanguage", QLocale::C, {u"birnen"_qs, u"äpfel"_qs}, {u"äpfel"_qs, u"birnen"_qs}},
        // "ñ" is a letter of its own after "n" in Spanish.
        CollatedCase{"spanishEnye", QLocale::Spanish, {u"ñu"_qs, u"nz"_qs, u"oa"_qs}, {u"nz"_qs, u"ñu"_qs, u"oa"_qs}},
        // Plain letters that other rules move: Danish "aa" is the last letter.
        CollatedCase{"danishAa", QLocale::Danish, {u"Aalborg"_qs, u"Zealand"_qs}, {u"Zealand"_qs, u"Aalborg"_qs}},
        // Lithuanian "y" sorts with "i".
        CollatedCase{"lithuanianY", QLocale::Lithuanian, {u"yx"_qs, u"ja"_qs, u"ia"_qs}, {u"ia"_qs, u"yx"_qs, u"ja"_qs}}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
} // namespace tavrin
