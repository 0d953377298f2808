// Feeds arbitrary bytes to the LH5 decoder as an Upd file's size field and bit stream. The
// decoder may refuse with Lh5Error but must never crash, overrun a buffer or run away.
#include "updater/package/lh5decoder.h"

#include <QBuffer>
#include <QtEndian>
#include <cstdint>

namespace {

// Counts what is written without keeping it, so large sizes cost no memory.
class CountingDevice : public QIODevice {
public:
    qint64 written = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        written += size;
        return size;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    // Keep the decompressed size modest so that one input stays fast.
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qint32 wanted = qFromLittleEndian<qint32>(input.constData()) % (1 << 16);
    qToLittleEndian(wanted, input.data());
    QBuffer source(&input);
    source.open(QIODevice::ReadOnly);
    CountingDevice dest;
    dest.open(QIODevice::WriteOnly);
    try {
        tavrin::DecodeLh5(source, dest);
        if (dest.written != std::max<qint64>(0, wanted))
            __builtin_trap(); // a completed decode always yields exactly the announced size
    } catch (const tavrin::Lh5Error &) {
    }
    return 0;
}
