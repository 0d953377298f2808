#pragma once

#include "common/lang/message.h"

#include <QString>

// The batch driver's texts. Their line breaks are LF CR, in this order. The numbered texts read
// the same in every language; the sentences of the others come from the language files.
namespace tavrin::batchtexts {

Message notAnUpdFile(const QString &parameter);     // 1
Message targetFolderMissing(const QString &folder); // 2
Message noThreeDigitNumber(const QString &value);   // 3
Message firstFileMissing(const QString &path);      // 4
Message noNewerUpdFile(const QString &path);        // 5
Message programMissing(const QString &program);     // 6
Message callerNotClosed();                          // 7
Message noFilesMatchMask(const QString &mask);      // 8
Message notInList(const QString &name);             // 9
Message missingFileInRow(const QString &name);      // 10

// A window handle parameter that is not a decimal number.
Message notAnInteger(const QString &text);
// The chain numbers have three digits; the chain stops after 999.
Message chainPastNineHundredNinetyNine();
// The sequence number could not be stored.
Message cannotStoreNumber(const QString &registryPath);
// A log file could not be written.
Message cannotWriteLog(const QString &path);
// The folder of the program to start cannot be made the current folder.
Message cannotChangeFolder(const QString &folder);

// Another run of the updater holds the target folder.
Message targetFolderBusy(const QString &folder);
// The journal of an interrupted update in the target folder cannot be trusted.
Message journalRefused(const Message &reason);
// The target folder parameter is empty.
Message targetFolderNotGiven();

} // namespace tavrin::batchtexts
