/*
 * Collects the launchers found in the applications folder below each data folder, taking the
 * folders in their given order, then filters and sorts them for a picker. applicationDataFolders
 * gives the usual list of folders, and applicationMatches tests one application against typed
 * words. The set of seen desktop file IDs is shared across all folders, so a folder's launchers
 * hide those of every later folder.
 */
#include "common/desktop/applications.h"

#include "common/desktop/desktopentry.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace tavrin {

QList<InstalledApplication> installedApplications(const QStringList &dataFolders, const QString &locale)
{
    QList<InstalledApplication> applications;
    QSet<QString> seenIds;
    for (const QString &dataFolder : dataFolders) {
        const QDir folder(QDir(dataFolder).filePath(QStringLiteral("applications")));
        if (!folder.exists())
            continue;
        QDirIterator files(folder.path(), {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext())
            paths << files.next();
        // Sorted so that when two files in one folder give the same ID, as a/b.desktop and
        // a-b.desktop both give "a-b.desktop", the same file wins on every run.
        paths.sort();
        for (const QString &path : std::as_const(paths)) {
            const QString id = folder.relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seenIds.contains(id))
                continue;
            // The ID is recorded before the checks below, so a Hidden or nameless launcher still
            // hides one with the same ID in a later folder.
            seenIds.insert(id);
            const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
            if (!entry || entry->value(QStringLiteral("Type")) != QLatin1String("Application") ||
                entry->boolValue(QStringLiteral("Hidden")) || entry->boolValue(QStringLiteral("NoDisplay")))
                continue;
            const QString name = entry->localizedValue(QStringLiteral("Name"), locale).trimmed();
            if (name.isEmpty())
                continue;
            applications.push_back({name, entry->value(QStringLiteral("Icon")), path});
        }
    }
    // Stable, so names that differ only in letter case keep the order in which their folders and
    // files were found.
    std::stable_sort(applications.begin(), applications.end(),
                     [](const InstalledApplication &a, const InstalledApplication &b) {
                         return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                     });
    return applications;
}

QStringList applicationDataFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
}

bool applicationMatches(const InstalledApplication &application, const QString &filter)
{
    // An empty or all-blank filter gives no words, and all_of over no words is true, so then every
    // application matches.
    const QStringList words = filter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return std::all_of(words.begin(), words.end(), [&](const QString &word) {
        return application.name.contains(word, Qt::CaseInsensitive);
    });
}

} // namespace tavrin
