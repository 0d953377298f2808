#include "common/platform/interruptedupdate.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

bool hasInterruptedUpdate(const QString &folder)
{
    const QFileInfo journal(QDir(folder).filePath(kUpdateJournalName));
    return journal.exists() || journal.isSymLink();
}

} // namespace tavrin
