#include "updater/engine/updatetexts.h"

namespace tavrin::updatetexts {

QString printable(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0))
            result += QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

QString cantFindChangesFile(const QString &updPath)
{
    return QStringLiteral("Can't find file containing changes\r\n   %1").arg(printable(updPath));
}

QString errorReadingChanges(const QString &updPath)
{
    return QStringLiteral("Error reading the changes in file\r\n   %1").arg(printable(updPath));
}

QString notAnUpdateFile(const QString &updPath, const QString &expected, const QString &found)
{
    return QStringLiteral(
               "The file\r\n   %1\r\nis not an Update File supported by this version of Update.\r\n"
               "Expecting ID label \"%2\" but found \"%3\" instead.")
        .arg(printable(updPath), printable(expected), printable(found));
}

QString invalidChanges()
{
    return QStringLiteral("Invalid changes. The Update File may be corrupt.");
}
QString fileNotFound()
{
    return QStringLiteral("Datei nicht gefunden.");
}

QString fileMayBeInUse(const QString &failure)
{
    return QStringLiteral("%1\r\nFile may be in use by another process or may be marked read-only.")
        .arg(failure);
}

QString fileAlreadyUpdated()
{
    return QStringLiteral("Datei bereits aktualisiert !");
}

QString notExpectedVersion(const QString &fromVersion)
{
    return QStringLiteral("File is not expected version \"%1\"").arg(printable(fromVersion));
}

QString errorApplyingChanges()
{
    return QStringLiteral("Error applying changes.");
}
QString updatedFileFailsCrc()
{
    return QStringLiteral("Updated file fails CRC check.");
}
QString addedFileFailsCrc()
{
    return QStringLiteral("Added file fails CRC check.");
}

QString cannotDeleteOldFile()
{
    return QStringLiteral(
        "Cannot delete old file. The file may be read-only. If so, change the attribute and try again.");
}

QString cannotReplaceFile()
{
    return QStringLiteral(
        "Cannot replace file. The file may be read-only. If so, change the attribute and try again.");
}

QString cannotCreateTempName()
{
    return QStringLiteral("Cannot create a unique name for a temporary file.");
}

QString cannotCreateDirectory(const QString &folder)
{
    return QStringLiteral("Cannot create Directory:\r\n   %1").arg(printable(folder));
}

QString addedNewFile(const QString &path)
{
    return QStringLiteral("Added new file:\r\n   %1\r\n").arg(printable(path));
}

QString deletedObsoleteFile(const QString &path)
{
    return QStringLiteral("Deleted obsolete file:\r\n   %1\r\n").arg(printable(path));
}

QString updatedFileToVersion(const QString &toVersion, const QString &path)
{
    return QStringLiteral("Updated file to version \"%1\":\r\n   %2\r\n").arg(printable(toVersion), printable(path));
}

QString gaveTemporaryName(const QString &path, const QString &newPath)
{
    return QStringLiteral("Gave updated file\r\n   %1\r\na new, temporary name because it appears to be in "
                          "use:\r\n   %2\r\n")
        .arg(printable(path), printable(newPath));
}

QString skippingFile(const QString &path, const QString &failure)
{
    return QStringLiteral("Skipping file: %1\r\n   %2\r\n").arg(printable(path), failure);
}

QString undoingChanges()
{
    return QStringLiteral("Undoing changes because this update must be \"all or nothing.\"");
}

QString cannotRemoveCreatedDirectory(const QString &path)
{
    return QStringLiteral("Cannot remove created directory\r\n   %1").arg(printable(path));
}

QString cannotDeleteChangedVersion(const QString &path)
{
    return QStringLiteral("Cannot delete changed version of file\r\n   %1").arg(printable(path));
}

QString cannotRestoreOriginal(const QString &path, const QString &savedFile)
{
    return QStringLiteral(
               "Cannot restore original file\r\n   %1\r\nwhich had been temporarily renamed\r\n   %2")
        .arg(printable(path), printable(savedFile));
}

QString updatesNotApplied(const QString &failure)
{
    return QStringLiteral("Updates not applied.\r\n%1").arg(failure);
}
QString noMessagesToReport()
{
    return QStringLiteral("There are no messages to report.");
}

QString nameOutsideTargetFolder(const QString &name)
{
    return QStringLiteral("The file name\r\n   %1\r\nleads outside the target folder and is refused.")
        .arg(printable(name));
}

QString nameWithControlCharacters(const QString &name)
{
    return QStringLiteral("The file name\r\n   %1\r\nholds control characters and is refused.")
        .arg(printable(name));
}

QString interruptedPackageUndone(const QString &packageName)
{
    return QStringLiteral("An earlier update with\r\n   %1\r\nwas interrupted; its changes were undone.\r\n")
        .arg(printable(packageName));
}

QString interruptedPackageRepaired(const QString &packageName)
{
    return QStringLiteral("An earlier update with\r\n   %1\r\nwas interrupted; its last unfinished step was "
                          "undone and its temporary files removed.\r\n")
        .arg(printable(packageName));
}

QString reservedName(const QString &name)
{
    return QStringLiteral("The file name\r\n   %1\r\nis reserved for the updater's journal and is refused.")
        .arg(printable(name));
}

} // namespace tavrin::updatetexts
