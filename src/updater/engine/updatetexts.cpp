/*
 * Builds the engine's log messages and makes names safe to show in them. printable() swaps each
 * character isHiddenControl() flags for a visible escape, and every message function passes each
 * name, path or version it gets through it before filling the text. Failures come in as nested
 * Messages and are placed whole. Some texts are literal strings with %1 placeholders, others name
 * a msg:: key.
 */
#include "updater/engine/updatetexts.h"

#include "common/lang/messagekeys.h"

namespace tavrin::updatetexts {

bool isHiddenControl(char16_t code)
{
    // Works on single UTF-16 code units, so each listed character is matched on its own. A
    // surrogate unit never matches.
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || // C0, DEL, C1
           code == 0x2028 || code == 0x2029 ||                              // line and paragraph separators
           code == 0x061C || code == 0x200E || code == 0x200F ||            // bidirectional marks
           (code >= 0x202A && code <= 0x202E) ||                            // embeddings and overrides
           (code >= 0x2066 && code <= 0x2069);                              // isolates
}

QString printable(const QString &text)
{
    QString result;
    // The result is at least as long as the input, each escape making it longer.
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (isHiddenControl(code))
            result += QStringLiteral("\\x") +
                      QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

Message cantFindChangesFile(const QString &updPath)
{
    // The path stands on its own line after a CR LF, indented by three spaces.
    return Message(QStringLiteral("Can't find file containing changes\r\n   %1"), {printable(updPath)});
}

Message errorReadingChanges(const QString &updPath)
{
    return Message(QStringLiteral("Error reading the changes in file\r\n   %1"), {printable(updPath)});
}

Message notAnUpdateFile(const QString &updPath, const QString &expected, const QString &found)
{
    return Message(
        QStringLiteral("The file\r\n   %1\r\nis not an Update File supported by this version of Update.\r\n"
                       "Expecting ID label \"%2\" but found \"%3\" instead."),
        {printable(updPath), printable(expected), printable(found)});
}

Message invalidChanges()
{
    return Message(QStringLiteral("Invalid changes. The Update File may be corrupt."));
}
Message fileNotFound()
{
    return Message(QStringLiteral("Datei nicht gefunden."));
}

Message fileMayBeInUse(const Message &failure)
{
    // %1 takes the whole failure text, which may span lines itself. Only names pass through
    // printable(), never a nested Message.
    return Message(QStringLiteral("%1\r\nFile may be in use by another process or may be marked read-only."),
                   {failure});
}

Message fileAlreadyUpdated()
{
    return Message(QStringLiteral("Datei bereits aktualisiert !"));
}

Message notExpectedVersion(const QString &fromVersion)
{
    return Message(QStringLiteral("File is not expected version \"%1\""), {printable(fromVersion)});
}

Message errorApplyingChanges()
{
    return Message(QStringLiteral("Error applying changes."));
}
Message updatedFileFailsCrc()
{
    return Message(QStringLiteral("Updated file fails CRC check."));
}
Message addedFileFailsCrc()
{
    return Message(QStringLiteral("Added file fails CRC check."));
}

Message cannotDeleteOldFile()
{
    return Message(QStringLiteral(
        "Cannot delete old file. The file may be read-only. If so, change the attribute and try again."));
}

Message cannotReplaceFile()
{
    return Message(QStringLiteral(
        "Cannot replace file. The file may be read-only. If so, change the attribute and try again."));
}

Message cannotCreateTempName()
{
    return Message(QStringLiteral("Cannot create a unique name for a temporary file."));
}

Message cannotCreateDirectory(const QString &folder)
{
    return Message(QStringLiteral("Cannot create Directory:\r\n   %1"), {printable(folder)});
}

Message addedNewFile(const QString &path)
{
    // The closing CR LF makes UpdateLog::add leave an empty line after this entry, as do those of
    // deletedObsoleteFile, updatedFileToVersion, gaveTemporaryName and skippingFile.
    return Message(QStringLiteral("Added new file:\r\n   %1\r\n"), {printable(path)});
}

Message deletedObsoleteFile(const QString &path)
{
    return Message(QStringLiteral("Deleted obsolete file:\r\n   %1\r\n"), {printable(path)});
}

Message updatedFileToVersion(const QString &toVersion, const QString &path)
{
    // Both the version and the path are escaped, so a version holding a line break shows
    // "\x0D\x0A" and cannot start a new log line.
    return Message(QStringLiteral("Updated file to version \"%1\":\r\n   %2\r\n"),
                   {printable(toVersion), printable(path)});
}

Message gaveTemporaryName(const QString &path, const QString &newPath)
{
    return Message(
        QStringLiteral("Gave updated file\r\n   %1\r\na new, temporary name because it appears to be in "
                       "use:\r\n   %2\r\n"),
        {printable(path), printable(newPath)});
}

Message skippingFile(const QString &path, const Message &failure)
{
    // The escaped path follows "Skipping file: " on the first line, and the failure comes indented
    // on the next.
    return Message(QStringLiteral("Skipping file: %1\r\n   %2\r\n"), {printable(path), failure});
}

Message undoingChanges()
{
    return Message(QStringLiteral("Undoing changes because this update must be \"all or nothing.\""));
}

Message cannotRemoveCreatedDirectory(const QString &path)
{
    return Message(QStringLiteral("Cannot remove created directory\r\n   %1"), {printable(path)});
}

Message cannotDeleteChangedVersion(const QString &path)
{
    return Message(QStringLiteral("Cannot delete changed version of file\r\n   %1"), {printable(path)});
}

Message cannotRestoreOriginal(const QString &path, const QString &savedFile)
{
    return Message(
        QStringLiteral(
            "Cannot restore original file\r\n   %1\r\nwhich had been temporarily renamed\r\n   %2"),
        {printable(path), printable(savedFile)});
}

Message updatesNotApplied(const Message &failure)
{
    // The failure follows on its own line, without indent.
    return Message(QStringLiteral("Updates not applied.\r\n%1"), {failure});
}
Message noMessagesToReport()
{
    return Message(QStringLiteral("There are no messages to report."));
}

Message nameOutsideTargetFolder(const QString &name)
{
    // The wording comes from the key msg::mssupdoutside, with the escaped name as its only
    // argument.
    return Message(msg::mssupdoutside, {printable(name)});
}

Message nameWithControlCharacters(const QString &name)
{
    return Message(msg::mssupdcontrol, {printable(name)});
}

// These notes stand as entries of their own in the log: a blank line follows each.
Message interruptedPackageUndone(const QString &packageName)
{
    // Wrapping the keyed text in "%1\r\n" puts the closing break outside the language file's
    // wording, so the entry ends with one whatever the translation says.
    return Message(QStringLiteral("%1\r\n"), {Message(msg::mssupdundone, {printable(packageName)})});
}

Message interruptedPackageRepaired(const QString &packageName)
{
    return Message(QStringLiteral("%1\r\n"), {Message(msg::mssupdrepaired, {printable(packageName)})});
}

Message reservedName(const QString &name)
{
    return Message(msg::mssupdreserved, {printable(name)});
}

Message appliedBeforeInterruption()
{
    // Takes no argument, so the text names no file.
    return Message(msg::mssupdresumed);
}

} // namespace tavrin::updatetexts
