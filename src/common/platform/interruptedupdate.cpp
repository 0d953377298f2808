#include "common/platform/interruptedupdate.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

bool hasInterruptedUpdate(const QString &folder)
{
    const QFileInfo journal(QDir(folder).filePath(kUpdateJournalName));
    return journal.exists() || journal.isSymLink();
}

QString interruptedUpdateText()
{
    return QStringLiteral("Ein Update von Tavrin Desktop wurde unterbrochen.\n"
                          "Das Programm \"update\" bringt den Programmordner wieder in Ordnung.\n"
                          "Jetzt starten?");
}

bool offerToRepairInterruptedUpdate(const QString &programFolder, const InterruptedUpdateServices &services)
{
    if (!hasInterruptedUpdate(programFolder))
        return false;
    if (!services.offerRepair(interruptedUpdateText()))
        return false;
    return services.start(QDir(programFolder).filePath(QStringLiteral("update")), programFolder);
}

} // namespace tavrin
