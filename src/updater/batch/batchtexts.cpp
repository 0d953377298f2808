/*
 * Builds the batch driver's Message values. Literal English sentences are wrapped by fixed(), and
 * the other texts come from message keys. lines() joins several pieces into one message whose
 * pattern is "%1", "%2" and so on separated by LF CR, with each piece as its argument.
 */
#include "updater/batch/batchtexts.h"

#include "common/lang/messagekeys.h"

namespace tavrin::batchtexts {

namespace {
const QString kBreak = QStringLiteral("\n\r");

// Pieces joined by the driver's line break; each piece a literal or a message.
Message lines(std::vector<Message> pieces)
{
    // Three pieces give the pattern "%1\n\r%2\n\r%3": the first piece has no break before it, and
    // each later one does.
    QString pattern;
    for (size_t i = 0; i < pieces.size(); ++i)
        pattern += (i ? kBreak : QString()) + QLatin1Char('%') + QString::number(i + 1);
    return Message(pattern, std::move(pieces));
}

Message fixed(const char16_t *text)
{
    return Message(QString::fromUtf16(text));
}
} // namespace

Message notAnUpdFile(const QString &parameter)
{
    return lines({fixed(u"The first parameter:"), parameter, fixed(u"is not an .Upd-file.")});
}

Message targetFolderMissing(const QString &folder)
{
    return lines({fixed(u"TargetDir:"), folder, fixed(u"does not exist.")});
}

Message noThreeDigitNumber(const QString &value)
{
    return lines({fixed(u"RegKeyValue:"), value, fixed(u"does not contain a three-digit number")});
}

Message firstFileMissing(const QString &path)
{
    return lines({fixed(u"The file:"), path, fixed(u"doesn't exist (anymore)")});
}

Message noNewerUpdFile(const QString &path)
{
    return lines({fixed(u"There is no newer .Upd-file than:"), path});
}

Message programMissing(const QString &program)
{
    return lines({fixed(u"The EXE-file:"), program, fixed(u"doesn't exist")});
}

Message callerNotClosed()
{
    // One fixed text with its own plain LF, not built by lines(), so it carries no CR.
    return fixed(u"Calling Application not closed!\nUpdate canceled.");
}

Message noFilesMatchMask(const QString &mask)
{
    return lines({fixed(u"There are no .Upd-files that match the mask:"), mask});
}

Message notInList(const QString &name)
{
    return lines({fixed(u"Internal error:"), name, fixed(u"is not in stringlist")});
}

Message missingFileInRow(const QString &name)
{
    return lines({fixed(u"There is an missing file in the row of .Upd-files"), fixed(u"The file:"), name,
                  fixed(u"doesn't exists")});
}

Message notAnInteger(const QString &text)
{
    // From here on the sentences come from message keys rather than literals; the text is passed
    // as the key message's argument.
    return Message(msg::mssbatchinteger, {text});
}

Message chainPastNineHundredNinetyNine()
{
    return Message(msg::mssbatch999);
}

Message cannotStoreNumber(const QString &registryPath)
{
    return lines({Message(msg::mssbatchstore), registryPath});
}

Message cannotWriteLog(const QString &path)
{
    return Message(msg::mssbatchlog, {path});
}

Message cannotChangeFolder(const QString &folder)
{
    return lines({Message(msg::mssbatchfolder), folder});
}

Message targetFolderBusy(const QString &folder)
{
    // The busy and journal texts end with the same cancel sentence as their last line, and
    // targetFolderNotGiven does too.
    return lines({Message(msg::mssbatchbusy), folder, Message(msg::mssbatchcancel)});
}

Message journalRefused(const Message &reason)
{
    // The reason is itself a Message, nested as one piece, so its own pattern and arguments travel
    // with it.
    return lines({Message(msg::mssbatchjournal), reason, Message(msg::mssbatchcancel)});
}

Message targetFolderNotGiven()
{
    return lines({Message(msg::mssbatchnotarget), Message(msg::mssbatchcancel)});
}

} // namespace tavrin::batchtexts
