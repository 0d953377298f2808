// Feeds arbitrary difference streams against an old file taken from the same input. Every
// fault must end as DifferenceStreamError, never as a crash or an access outside the buffers.
#include "updater/package/bufferops.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // First two bytes: length of the old file that follows; the rest is the difference stream.
    const size_t oldSize = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
    const QByteArray oldFile(reinterpret_cast<const char *>(data + 2), qsizetype(oldSize));
    const QByteArray diff(reinterpret_cast<const char *>(data + 2 + oldSize), qsizetype(size - 2 - oldSize));
    // One workspace for every run, as a caller applying many streams keeps it, so that a run does
    // not pay for allocating 8 MB of buffers.
    static tavrin::DifferenceWorkspace workspace;
    qint64 reported = 0;
    tavrin::test::applyDifferenceBytes(
        oldFile, diff,
        [&](qint64 delta) {
            if (delta < 0)
                __builtin_trap();
            reported += delta;
        },
        &workspace);
    if (reported > diff.size())
        __builtin_trap();
    return 0;
}
