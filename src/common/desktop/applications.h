#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

// An application the user has installed: a launcher file in an applications/ folder.
struct InstalledApplication {
    QString name; // the Name in the interface language
    QString icon; // the Icon entry, a theme name or a path
    QString path; // the launcher file
};

// The applications of the `applications` folders below `dataFolders` (the XDG data folders, the
// user's first) and their subfolders: launcher files of Type=Application that are neither Hidden
// nor NoDisplay and have a name. A launcher found again under the same desktop file ID (its path
// below applications/, "/" read as "-") in a later folder is left out, as the first one hides it.
// Sorted by name without regard to letter case.
QList<InstalledApplication> installedApplications(const QStringList &dataFolders, const QString &locale);

// The XDG data folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
QStringList applicationDataFolders();

// Whether an application matches what the user typed: every blank-separated word of `filter`
// occurs in its name (letter case ignored).
bool applicationMatches(const InstalledApplication &application, const QString &filter);

} // namespace tavrin
