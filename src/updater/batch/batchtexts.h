#pragma once

#include <QString>

// The batch driver's texts. Their line breaks are LF CR, in this order.
namespace tavrin::batchtexts {

QString notAnUpdFile(const QString &parameter);     // 1
QString targetFolderMissing(const QString &folder); // 2
QString noThreeDigitNumber(const QString &value);   // 3
QString firstFileMissing(const QString &path);      // 4
QString noNewerUpdFile(const QString &path);        // 5
QString programMissing(const QString &program);     // 6
QString callerNotClosed();                          // 7
QString noFilesMatchMask(const QString &mask);      // 8
QString notInList(const QString &name);             // 9
QString missingFileInRow(const QString &name);      // 10

// A window handle parameter that is not a decimal number.
QString notAnInteger(const QString &text);
// The chain numbers have three digits; the chain stops after 999.
QString chainPastNineHundredNinetyNine();
// The sequence number could not be stored.
QString cannotStoreNumber(const QString &registryPath);
// A log file could not be written.
QString cannotWriteLog(const QString &path);
// The folder of the program to start cannot be made the current folder.
QString cannotChangeFolder(const QString &folder);

// Another run of the updater holds the target folder.
QString targetFolderBusy(const QString &folder);
// The journal of an interrupted update in the target folder cannot be trusted.
QString journalRefused(const QString &reason);

} // namespace tavrin::batchtexts
