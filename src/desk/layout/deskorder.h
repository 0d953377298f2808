#pragma once

#include <QLocale>
#include <QStringList>

namespace tavrin {

// Sorts desk names as a list box sorts them: by the rules of the given language, without regard
// to letter case (so "Äpfel" comes before "Birnen"), names that compare equal keeping their
// order. The C locale (no language set) takes the German rules of the built-in interface.
void sortDeskNames(QStringList &names, const QLocale &locale);

// Whether the names sort the same by their characters compared without regard to case as by the
// collation rules of the language: true for names made only of ASCII letters, digits and blanks in
// a language whose rules leave those characters in their plain order. sortDeskNames() then needs
// no collator, whose language data is the largest part of the memory it costs.
bool plainOrderHolds(const QStringList &names, const QLocale &locale);

} // namespace tavrin
