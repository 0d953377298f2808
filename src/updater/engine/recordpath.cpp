/*
 * Turns package record names into paths under the target folder in two steps. A lexical step
 * rejects empty, absolute, NUL-holding and escaping names. A second step resolves the deepest
 * existing folder through links and checks that it stays inside the target. The TargetFolder
 * overload skips that resolution when the target can open every parent folder beneath itself.
 * checkRecordName joins these steps with the control-character and reserved-name checks.
 */
#include "updater/engine/recordpath.h"

#include "common/platform/interruptedupdate.h"
#include "updater/engine/folderlock.h"
#include "updater/engine/targetfolder.h"
#include "updater/engine/updatetexts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tavrin {
namespace {

bool isAbsoluteName(const QString &name)
{
    // Backslashes have already become slashes here, so "C:x" and "c:/a" both count as absolute;
    // isLetter accepts any Unicode letter.
    const bool driveLetter = name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter();
    return name.startsWith(QLatin1Char('/')) || driveLetter;
}

// The deepest folder of the path that exists, resolved through symbolic links, must lie inside
// the resolved target folder; otherwise writing there would land outside it.
bool existingPartStaysInside(const QString &targetFolder, const QString &path)
{
    const QString root = QFileInfo(targetFolder).canonicalFilePath();
    if (root.isEmpty())
        return true; // the target folder itself is missing: nothing can be written anyway
    QString folder = QFileInfo(path).absolutePath();
    // Climbs until a folder exists or the path is no longer than the root: for root /t and
    // /t/a/b/f where only /t/a exists, /t/a/b is tried, then /t/a.
    while (!QFileInfo::exists(folder) && folder.size() > root.size())
        folder = QFileInfo(folder).absolutePath();
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    // The added "/" keeps a sibling such as /t2 from passing for root /t; an empty resolved path
    // never matches.
    return resolved == root || resolved.startsWith(root + QLatin1Char('/'));
}

// The path of a record name below `targetFolder` by its letters alone, or nothing.
std::optional<QString> lexicalPath(const QString &targetFolder, const QString &fileName)
{
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.contains(QChar(0)) || isAbsoluteName(name))
        return std::nullopt;
    // cleanPath folds away inner "..", so "a/../../x" becomes "../x" and is refused, while "a/./b"
    // becomes "a/b".
    const QString cleaned = QDir::cleanPath(name);
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String("..") ||
        cleaned.startsWith(QLatin1String("../")))
        return std::nullopt;
    // The target folder ends in "/", so plain concatenation gives a full path.
    return targetFolder + cleaned;
}

} // namespace

std::optional<QString> recordPathInTarget(const QString &targetFolder, const QString &fileName)
{
    const std::optional<QString> path = lexicalPath(targetFolder, fileName);
    if (!path || !existingPartStaysInside(targetFolder, *path))
        return std::nullopt;
    return path;
}

std::optional<QString> recordPathInTarget(const TargetFolder &target, const QString &fileName)
{
    const std::optional<QString> path = lexicalPath(target.path(), fileName);
    // Once parentOf has opened every parent folder beneath the target with links refused, no
    // resolution is needed; otherwise (a folder still missing, say) the resolving check decides.
    if (!path || target.parentOf(*path))
        return path;
    return existingPartStaysInside(target.path(), *path) ? path : std::nullopt;
}

bool holdsControlCharacter(const QString &name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return updatetexts::isHiddenControl(c.unicode()); });
}

bool namesReservedFile(const QString &name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    return std::any_of(parts.begin(), parts.end(), [](const QString &part) {
        // Every component is compared, ignoring case, so a folder bearing either name blocks every
        // path below it.
        return part.compare(kUpdateJournalName, Qt::CaseInsensitive) == 0 ||
               part.compare(QLatin1String(kUpdateLockName), Qt::CaseInsensitive) == 0;
    });
}

CheckedRecordName checkRecordName(const TargetFolder &target, const QString &name)
{
    // The first fault found is returned, and the path is left empty whenever there is a fault.
    if (holdsControlCharacter(name))
        return {RecordNameFault::ControlCharacter, QString()};
    const std::optional<QString> path = recordPathInTarget(target, name);
    if (!path)
        return {RecordNameFault::OutsideTarget, QString()};
    if (namesReservedFile(name))
        return {RecordNameFault::ReservedName, QString()};
    return {RecordNameFault::None, *path};
}

} // namespace tavrin
