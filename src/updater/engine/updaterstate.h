#pragma once

#include "updater/engine/targetfolder.h"

#include <QDir>
#include <QString>

#include <memory>

namespace tavrin {

// Program-wide state of the updater, created once at program start and handed to the engine,
// the assistant and the batch driver.
struct UpdaterState {
    // Folder the packages are applied to; always ends in "/". Starts as the current folder.
    QString targetFolder = QDir::currentPath() + QLatin1Char('/');
    // Set when a record fails with an error that is not harmless or a package fails as a whole;
    // never cleared, so it also covers earlier packages of a chain.
    bool errorFlag = false;
    bool batchMode = false;
    // Header flags of the package being read.
    bool allOrNothing = false;
    bool keepAsNewName = false;
    // A package's compressed content could not be decoded; the batch run then ends with code 1.
    bool decoderFailed = false;

    // Sets the target folder in its canonical form (absolute, without "//", "/./" or "..", ending
    // in "/"), so that every path built on it later compares as written.
    void setTargetFolder(const QString &folder) { targetFolder = TargetFolder::canonicalPath(folder); }

    // The target folder opened once: the lock, the repair, every step of a package and the log
    // files go through this descriptor, so that the folder swapped for a link to another during
    // a run changes nothing but that name. Opened again only when targetFolder names another.
    const TargetFolder &openTarget()
    {
        if (!m_target || m_target->path() != TargetFolder::canonicalPath(targetFolder))
            m_target = std::make_shared<const TargetFolder>(targetFolder);
        return *m_target;
    }

private:
    std::shared_ptr<const TargetFolder> m_target;
};

} // namespace tavrin
