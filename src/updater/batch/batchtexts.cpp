#include "updater/batch/batchtexts.h"

namespace tavrin::batchtexts {

namespace {
const QString kBreak = QStringLiteral("\n\r");
}

QString notAnUpdFile(const QString &parameter)
{
    return QStringLiteral("The first parameter:") + kBreak + parameter + kBreak +
           QStringLiteral("is not an .Upd-file.");
}

QString targetFolderMissing(const QString &folder)
{
    return QStringLiteral("TargetDir:") + kBreak + folder + kBreak + QStringLiteral("does not exist.");
}

QString noThreeDigitNumber(const QString &value)
{
    return QStringLiteral("RegKeyValue:") + kBreak + value + kBreak +
           QStringLiteral("does not contain a three-digit number");
}

QString firstFileMissing(const QString &path)
{
    return QStringLiteral("The file:") + kBreak + path + kBreak + QStringLiteral("doesn't exist (anymore)");
}

QString noNewerUpdFile(const QString &path)
{
    return QStringLiteral("There is no newer .Upd-file than:") + kBreak + path;
}

QString programMissing(const QString &program)
{
    return QStringLiteral("The EXE-file:") + kBreak + program + kBreak + QStringLiteral("doesn't exist");
}

QString callerNotClosed()
{
    return QStringLiteral("Calling Application not closed!\nUpdate canceled.");
}

QString noFilesMatchMask(const QString &mask)
{
    return QStringLiteral("There are no .Upd-files that match the mask:") + kBreak + mask;
}

QString notInList(const QString &name)
{
    return QStringLiteral("Internal error:") + kBreak + name + kBreak +
           QStringLiteral("is not in stringlist");
}

QString missingFileInRow(const QString &name)
{
    return QStringLiteral("There is an missing file in the row of .Upd-files") + kBreak +
           QStringLiteral("The file:") + kBreak + name + kBreak + QStringLiteral("doesn't exists");
}

QString notAnInteger(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString chainPastNineHundredNinetyNine()
{
    return QStringLiteral("The row of .Upd-files cannot go on past number 999.");
}

QString cannotStoreNumber(const QString &registryPath)
{
    return QStringLiteral("Cannot store the number of the last .Upd-file in:") + kBreak + registryPath;
}

QString cannotWriteLog(const QString &path)
{
    return QStringLiteral("Cannot create file ") + path;
}

QString cannotChangeFolder(const QString &folder)
{
    return QStringLiteral("Cannot change to the folder:") + kBreak + folder;
}

QString targetFolderBusy(const QString &folder)
{
    return QStringLiteral("Another update is working on:") + kBreak + folder + kBreak +
           QStringLiteral("Update canceled.");
}

QString journalRefused(const QString &reason)
{
    return QStringLiteral("An interrupted update cannot be repaired:") + kBreak + reason + kBreak +
           QStringLiteral("Update canceled.");
}

} // namespace tavrin::batchtexts
