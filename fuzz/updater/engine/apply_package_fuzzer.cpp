// The first byte gives the two header flags, the rest is the package content, which is packed
// into a well-formed Upd file so that every run reaches the section and record handling.
#include "scratchfolder.h"
#include "updater/engine/applyupd.h"
#include "updater/package/lh5encoder.h"
#include "updater/package/updfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    QTemporaryDir scratch(fuzzScratchTemplate());
    if (!scratch.isValid())
        return 0;
    const QString target = scratch.filePath(QStringLiteral("target"));
    QDir(scratch.path()).mkpath(QStringLiteral("target/sub"));
    for (const char *name : {"target/a.txt", "target/sub/b.txt"}) {
        QFile file(scratch.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write("installed file\n");
    }

    const QByteArray content(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    UpdHeader header;
    header.AllOrNothing = data[0] & 1;
    header.NewName = data[0] & 2;
    header.DecompressedSize = qint32(content.size());
    const QString package = scratch.filePath(QStringLiteral("pkg.upd"));
    {
        QFile file(package);
        if (!file.open(QIODevice::WriteOnly) || !WriteUpdFile(file, header, EncodeLh5(content)))
            return 0;
    }

    UpdaterState state;
    state.setTargetFolder(target);
    UpdateLog log;
    Progress progress;
    UpdateEngine engine(state, log, progress);
    try {
        engine.ApplyUpdFile(package);
    } catch (const std::exception &) {
        // Other failures reach the caller, which shows them; they are no crash.
    }
    if (log.isEmpty())
        std::abort(); // every run ends with at least one log line
    const QStringList besideTarget =
        QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (besideTarget != QStringList{QStringLiteral("pkg.upd"), QStringLiteral("target")})
        std::abort(); // something was written outside the target folder
    return 0;
}
