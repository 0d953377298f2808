/*
 * Detects the update journal in a program folder and, through the injected services, asks the user
 * and starts the folder's `update` program; the message text comes from the language file.
 */
#include "common/platform/interruptedupdate.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

bool hasInterruptedUpdate(const QString &folder)
{
    const QFileInfo journal(QDir(folder).filePath(kUpdateJournalName));
    // exists() follows links, so a dangling link would count as absent; isSymLink() catches it.
    return journal.exists() || journal.isSymLink();
}

QString interruptedUpdateText(const CurrentLanguage &language)
{
    return language.GetMessageText(msg::mssupdbroken);
}

bool offerToRepairInterruptedUpdate(const QString &programFolder, const InterruptedUpdateServices &services,
                                     const CurrentLanguage &language)
{
    if (!hasInterruptedUpdate(programFolder))
        return false;
    if (!services.offerRepair(interruptedUpdateText(language)))
        return false;
    return services.start(QDir(programFolder).filePath(QStringLiteral("update")), programFolder);
}

} // namespace tavrin
