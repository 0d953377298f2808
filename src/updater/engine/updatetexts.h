#pragma once

#include "common/lang/message.h"

#include <QString>

// The engine's texts. Their line breaks are CR LF. Every name or path put into a text passes
// through printable(), so that no name can add, break or cut a line of the log. The numbered texts
// read the same in every language; the others come from the language files. A failure put into
// a text is a message of its own, told in the log's language.
namespace tavrin::updatetexts {

// Characters a name or log line never shows as they are: control characters (C0, DEL, C1), the
// line and paragraph separators and the bidirectional controls.
bool isHiddenControl(char16_t code);
// `text` with each of those written as "\xNN" (C0, DEL, C1) or "\xNNNN".
QString printable(const QString &text);

Message cantFindChangesFile(const QString &updPath);                                            // 1
Message errorReadingChanges(const QString &updPath);                                            // 2
Message notAnUpdateFile(const QString &updPath, const QString &expected, const QString &found); // 3
Message invalidChanges();                                                                       // 4
Message fileNotFound();                                                                         // 5
Message fileMayBeInUse(const Message &failure);                                                 // 6
Message fileAlreadyUpdated();                                                                   // 7
Message notExpectedVersion(const QString &fromVersion);                                         // 8
Message errorApplyingChanges();                                                                 // 9
Message updatedFileFailsCrc();                                                                  // 10
Message addedFileFailsCrc();                                                                    // 11
Message cannotDeleteOldFile();                                                                  // 12
Message cannotReplaceFile();                                                                    // 13
Message cannotCreateTempName();                                                                 // 14
Message cannotCreateDirectory(const QString &folder);                                           // 15
Message addedNewFile(const QString &path);                                                      // 16
Message deletedObsoleteFile(const QString &path);                                               // 17
Message updatedFileToVersion(const QString &toVersion, const QString &path);                    // 18
Message gaveTemporaryName(const QString &path, const QString &newPath);                         // 19
Message skippingFile(const QString &path, const Message &failure);                              // 20
Message undoingChanges();                                                                       // 21
Message cannotRemoveCreatedDirectory(const QString &path);                                      // 22
Message cannotDeleteChangedVersion(const QString &path);                                        // 23
Message cannotRestoreOriginal(const QString &path, const QString &savedFile);                   // 24
Message updatesNotApplied(const Message &failure);                                              // 25
Message noMessagesToReport();                                                                   // 26

// A record whose file name is absolute or leads out of the target folder.
Message nameOutsideTargetFolder(const QString &name);

// A record whose file name holds a control character (line break, NUL, ...).
Message nameWithControlCharacters(const QString &name);

// Written at the start of a run that found the journal of an interrupted package.
Message interruptedPackageUndone(const QString &packageName);
Message interruptedPackageRepaired(const QString &packageName);
// A record of a package applied again after it was interrupted, whose file already is the new
// version: the interrupted run finished it.
Message appliedBeforeInterruption();
// A package record naming the file the updater keeps its journal in.
Message reservedName(const QString &name);

} // namespace tavrin::updatetexts
