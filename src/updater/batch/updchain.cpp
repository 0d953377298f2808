/*
 * Helpers for locating package files on disk. They zero-pad a number text, collect files whose
 * names match a wildcard mask (optionally through sub-folders), sort paths without regard to case,
 * and find a file whose name matches regardless of case.
 */
#include "updater/batch/updchain.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace tavrin {

QString ZeroPad3(const QString &text)
{
    QString padded = text.trimmed();
    // For example, "7" becomes "007" and " 12 " becomes "012". Text of three characters or more,
    // such as "1234", is only trimmed.
    while (padded.size() < 3)
        padded.prepend(QLatin1Char('0'));
    return padded;
}

void FindUpdFiles(const QString &folder, const QString &mask, QStringList &list, bool recurse)
{
    // An empty folder stays empty, so the collected paths stay relative to the current directory.
    const QString prefix =
        folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (recurse) {
        // Hidden and system folders are searched too. Because recursion runs first, files in
        // deeper folders land in the list before this folder's files.
        for (const QString &sub :
             dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            FindUpdFiles(prefix + sub, mask, list, true);
    }
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(
                                         mask, QRegularExpression::UnanchoredWildcardConversion),
                                     QRegularExpression::CaseInsensitiveOption);
    // The unanchored conversion is wrapped as an anchored pattern, so the whole name must match.
    // For example, "*.upd" matches "A.UPD" but not "a.upd.bak".
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(pattern.pattern()),
                                      QRegularExpression::CaseInsensitiveOption);
    // Within one folder the matches are appended in name order.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (anchored.match(name).hasMatch())
            list.append(prefix + name);
    }
}

void sortIgnoringCase(QStringList &paths)
{
    paths.sort(Qt::CaseInsensitive);
}

std::optional<QString> findFileIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // The exact name is tried first, so it wins over other names that differ only in case.
    if (QFileInfo(dir.filePath(name)).isFile())
        return name;
    // Otherwise the first listed entry that equals name without regard to case is returned.
    for (const QString &candidate : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return std::nullopt;
}

} // namespace tavrin
