#pragma once

#include "common/lang/languagefile.h"

#include <QString>

#include <functional>

namespace tavrin {

// The file in a program folder that records a package while `update` applies it. It is there
// only while a package is in progress, so finding it at start means an update was interrupted;
// the next run of `update` on that folder repairs it. Package records may not name it.
inline const QString kUpdateJournalName = QStringLiteral(".tavrin-update.journal");

// True when `folder` holds the journal of an interrupted update (a symbolic link of that name
// counts too: the updater will refuse and report it).
bool hasInterruptedUpdate(const QString &folder);

// What the desk program shows when it finds the journal of an interrupted update in its folder,
// in the given language (German without a language file).
QString interruptedUpdateText(const CurrentLanguage &language);

// The two services the check needs; the program answers with a message box and a detached
// start, tests with recordings.
struct InterruptedUpdateServices {
    // Shows the text and returns whether the user wants `update` started now.
    std::function<bool(const QString &text)> offerRepair;
    // Starts the program at the path in the folder; false when it could not be started.
    std::function<bool(const QString &program, const QString &folder)> start;
};

// At the start of the desk program: when its folder holds the journal of an interrupted update,
// tells the user that `update` will repair it and, when the user agrees, starts `update` from the
// folder (without parameters: the assistant, which repairs the folder first). Returns true when
// `update` was started, and the desk program should then end so as not to run from a half-updated
// folder.
bool offerToRepairInterruptedUpdate(const QString &programFolder, const InterruptedUpdateServices &services,
                                     const CurrentLanguage &language = CurrentLanguage());

} // namespace tavrin
