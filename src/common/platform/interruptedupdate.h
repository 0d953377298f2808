#pragma once

#include <QString>

namespace tavrin {

// The file in a program folder that records a package while `update` applies it. It is there
// only while a package is in progress, so finding it at start means an update was interrupted;
// the next run of `update` on that folder repairs it. Package records may not name it.
inline const QString kUpdateJournalName = QStringLiteral(".tavrin-update.journal");

// True when `folder` holds the journal of an interrupted update (a symbolic link of that name
// counts too: the updater will refuse and report it).
bool hasInterruptedUpdate(const QString &folder);

} // namespace tavrin
