#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

// Trims the text and puts "0" in front until it has at least three characters.
QString ZeroPad3(const QString &text);

// Appends folder (with "/" added when missing) + name for every file in folder whose name matches
// the wildcard mask ("*" any run, "?" one character; letter case ignored). With recurse the
// sub-folders are searched first.
void FindUpdFiles(const QString &folder, const QString &mask, QStringList &list, bool recurse);

// Sorts paths without regard to letter case.
void sortIgnoringCase(QStringList &paths);

// The name of the file in folder whose name equals name without regard to letter case; an exact
// match wins. Nothing when there is none.
std::optional<QString> findFileIgnoringCase(const QString &folder, const QString &name);

} // namespace tavrin
