// Feeds arbitrary bytes to the reader of the update journal and, when it accepts them, repairs a
// scratch folder by them. When the first byte is odd, every line of the rest gets its correct
// CRC first, so that runs reach the step and path checks behind it. Nothing may crash, every
// path accepted must stay inside the folder, and a file beside the folder must stay untouched.
#include "common/platform/interruptedupdate.h"
#include "scratchfolder.h"
#include "updater/engine/updatejournal.h"
#include "updater/package/crc32.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using namespace tavrin;

namespace {

QByteArray withCrcs(const QByteArray &text)
{
    QByteArray result;
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray body = line.mid(9);
        result += QByteArray::number(CalcCRC32(body.constData(), body.size()), 16).rightJustified(8, '0') + ' ' +
                  body + '\n';
    }
    return result;
}

bool insideByLetters(const QString &path)
{
    return path.isEmpty() || (!path.startsWith(QLatin1Char('/')) && QDir::cleanPath(path) == path &&
                              path != QLatin1String("..") && !path.startsWith(QLatin1String("../")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1)
        bytes = withCrcs(bytes);
    JournalContents contents;
    try {
        contents = ParseJournal(bytes);
    } catch (const JournalError &) {
        return 0;
    }
    for (const JournalEntry &entry : contents.entries) {
        if (!insideByLetters(entry.path) || !insideByLetters(entry.saved))
            __builtin_trap();
    }
    QTemporaryDir scratch(fuzzScratchTemplate());
    const QString target = scratch.filePath(QStringLiteral("target")) + QLatin1Char('/');
    QDir().mkpath(target + QStringLiteral("sub"));
    const QString outside = scratch.filePath(QStringLiteral("outside.txt"));
    for (const QString &path : {outside, target + QStringLiteral("a.txt"), target + QStringLiteral("Upd0002.tmp")}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("content");
    }
    QFile journal(target + kUpdateJournalName);
    journal.open(QIODevice::WriteOnly);
    journal.write(bytes);
    journal.close();
    try {
        RecoverInterruptedPackage(target, nullptr);
    } catch (const JournalError &) {
    }
    QFile check(outside);
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != "content")
        __builtin_trap();
    return 0;
}
