#pragma once

#include <QString>

// The engine's texts. Their line breaks are CR LF. Every name or path put into a text passes
// through printable(), so that no name can add, break or cut a line of the log.
namespace tavrin::updatetexts {

// `text` with each control character (C0, DEL, C1) written as "\xNN".
QString printable(const QString &text);

QString cantFindChangesFile(const QString &updPath);                                            // 1
QString errorReadingChanges(const QString &updPath);                                            // 2
QString notAnUpdateFile(const QString &updPath, const QString &expected, const QString &found); // 3
QString invalidChanges();                                                                       // 4
QString fileNotFound();                                                                         // 5
QString fileMayBeInUse(const QString &failure);                                                 // 6
QString fileAlreadyUpdated();                                                                   // 7
QString notExpectedVersion(const QString &fromVersion);                                         // 8
QString errorApplyingChanges();                                                                 // 9
QString updatedFileFailsCrc();                                                                  // 10
QString addedFileFailsCrc();                                                                    // 11
QString cannotDeleteOldFile();                                                                  // 12
QString cannotReplaceFile();                                                                    // 13
QString cannotCreateTempName();                                                                 // 14
QString cannotCreateDirectory(const QString &folder);                                           // 15
QString addedNewFile(const QString &path);                                                      // 16
QString deletedObsoleteFile(const QString &path);                                               // 17
QString updatedFileToVersion(const QString &toVersion, const QString &path);                    // 18
QString gaveTemporaryName(const QString &path, const QString &newPath);                         // 19
QString skippingFile(const QString &path, const QString &failure);                              // 20
QString undoingChanges();                                                                       // 21
QString cannotRemoveCreatedDirectory(const QString &path);                                      // 22
QString cannotDeleteChangedVersion(const QString &path);                                        // 23
QString cannotRestoreOriginal(const QString &path, const QString &savedFile);                   // 24
QString updatesNotApplied(const QString &failure);                                              // 25
QString noMessagesToReport();                                                                   // 26

// A record whose file name is absolute or leads out of the target folder.
QString nameOutsideTargetFolder(const QString &name);

// A record whose file name holds a control character (line break, NUL, ...).
QString nameWithControlCharacters(const QString &name);

// Written at the start of a run that found the journal of an interrupted package.
QString interruptedPackageUndone(const QString &packageName);
QString interruptedPackageRepaired(const QString &packageName);
// A package record naming the file the updater keeps its journal in.
QString reservedName(const QString &name);

} // namespace tavrin::updatetexts
