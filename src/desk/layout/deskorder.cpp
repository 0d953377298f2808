#include "desk/layout/deskorder.h"

#include <QCollator>

#include <algorithm>

namespace tavrin {

namespace {

QLocale collationLocale(const QLocale &locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::German, QLocale::Germany) : locale;
}

bool isPlainCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ';
}

} // namespace

bool plainOrderHolds(const QStringList &names, const QLocale &locale)
{
    // Languages whose rules neither join letters (Danish "aa", Czech "ch", Hungarian "cs"), move
    // one (Lithuanian "y", Estonian "z") nor split the case pairs of one (Turkish "I" and "i"):
    // for them blanks come before digits and digits before letters, as in ASCII.
    static constexpr QLocale::Language plain[] = {
        QLocale::German,  QLocale::English, QLocale::Spanish,    QLocale::French,
        QLocale::Italian, QLocale::Dutch,   QLocale::Portuguese,
    };
    const QLocale::Language language = collationLocale(locale).language();
    if (std::find(std::begin(plain), std::end(plain), language) == std::end(plain))
        return false;
    return std::all_of(names.cbegin(), names.cend(), [](const QString &name) {
        return std::all_of(name.cbegin(), name.cend(), isPlainCharacter);
    });
}

void sortDeskNames(QStringList &names, const QLocale &locale)
{
    if (plainOrderHolds(names, locale)) {
        std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return;
    }
    QCollator collator(collationLocale(locale));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

} // namespace tavrin
