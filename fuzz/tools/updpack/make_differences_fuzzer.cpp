// Builds a difference between two files taken from the input and applies it: the result must be
// the new file, whatever the files hold. Small block limits make the generator cut, skip and
// follow drift across many blocks on small inputs.
#include "tools/updpack/differencegenerator.h"
#include "updater/package/bufferops.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // First byte: the block limit (64 bytes and up); next two: the old file's length; the rest is
    // the old file, then the new file. The new file often repeats parts of the old one, so that
    // the generator finds matches.
    const qint64 blockLimit = 64 + qint64(data[0]) * 16;
    const size_t oldSize = std::min<size_t>(size - 3, size_t(data[1]) | size_t(data[2]) << 8);
    const QByteArray oldFile(reinterpret_cast<const char *>(data + 3), qsizetype(oldSize));
    QByteArray newFile(reinterpret_cast<const char *>(data + 3 + oldSize), qsizetype(size - 3 - oldSize));
    // The new file's bytes read as a recipe: a byte below 0x40 copies a piece of the old file.
    QByteArray recipe = newFile;
    newFile.clear();
    for (qsizetype i = 0; i < recipe.size(); ++i) {
        const quint8 c = quint8(recipe[i]);
        if (c < 0x40 && !oldFile.isEmpty() && i + 1 < recipe.size()) {
            const qsizetype from = (qsizetype(c) << 8 | quint8(recipe[i + 1])) % oldFile.size();
            newFile += oldFile.mid(from, 16 + (c & 0x0F) * 37);
            ++i;
        } else {
            newFile += char(c);
        }
    }
    static tavrin::DifferenceWorkspace workspace;
    const QByteArray diff = tavrin::MakeDifferences(oldFile, newFile, blockLimit);
    const tavrin::test::DifferenceRun run = tavrin::test::applyDifferenceBytes(oldFile, diff, {}, &workspace);
    if (run.failed || run.diffLeft != 0 || run.output != newFile)
        __builtin_trap();
    return 0;
}
