#include "updater/package/differences.h"

#include "updater/package/crc32.h"
#include "updater/package/ioerror.h"
#include "updater/package/streamio.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <memory>

namespace tavrin {

namespace {

using Buffer = std::unique_ptr<quint8[]>;

Buffer makeBuffer()
{
    return Buffer(new quint8[DifferenceBufferSize]);
}

// The old-block buffer may be checked beyond what the old file delivered; those bytes are
// defined as zero rather than left over from the heap.
Buffer makeZeroedBuffer()
{
    return Buffer(new quint8[DifferenceBufferSize]());
}

class DiffReader {
public:
    explicit DiffReader(QIODevice &stream) : m_stream(stream) {}

    void read(void *target, qint64 size)
    {
        if (size > 0 && ReadFully(m_stream, target, size) != size)
            throw DifferenceStreamError();
    }

    template <typename T> T value()
    {
        char raw[sizeof(T)];
        read(raw, sizeof(T));
        return qFromLittleEndian<T>(raw);
    }

    // A length field: 0..DifferenceBufferSize.
    qint64 length()
    {
        const qint32 len = value<qint32>();
        if (len < 0 || len > DifferenceBufferSize)
            throw DifferenceStreamError();
        return len;
    }

    qint64 pos() const { return m_stream.pos(); }

private:
    QIODevice &m_stream;
};

// Writes one produced block, never past `limit` bytes in all.
void writeAll(QIODevice &device, const quint8 *data, qint64 size, qint64 &written, qint64 limit)
{
    if (size > limit - written)
        throw DifferenceOutputTooLarge();
    if (size > 0 && !WriteFully(device, data, size))
        throw IoError(device.errorString());
    written += size;
}

} // namespace

void ApplyDifferences(QIODevice &oldFile, QIODevice &diffStream, QIODevice &newFile,
                      const DiffProgress &progress, qint64 maxOutput)
{
    qint64 written = 0;
    Buffer oldBlock = makeZeroedBuffer();
    Buffer data = makeBuffer(); // stored data or insertion pool
    Buffer table = makeBuffer();
    Buffer newBlock = makeBuffer();
    DiffReader diff(diffStream);
    qint64 lastReported = 0;
    const auto report = [&] {
        const qint64 now = diff.pos();
        if (progress)
            progress(now - lastReported);
        lastReported = now;
    };

    for (;;) {
        const qint64 oldLen = diff.length();
        // At the end of the old file fewer bytes may arrive; a stored block does not care, and
        // a patched block's CRC check over the whole length catches it.
        if (oldLen > 0 && ReadFully(oldFile, oldBlock.get(), oldLen) < 0)
            throw DifferenceStreamError();
        const quint8 kind = diff.value<quint8>();

        if (kind == diff::StoredBlock) {
            const qint64 dataLen = diff.length();
            if (dataLen == 0)
                return;
            const quint32 dataCrc = diff.value<quint32>();
            diff.read(data.get(), dataLen);
            report();
            if (CalcCRC32(data.get(), dataLen) != dataCrc)
                throw DifferenceStreamError();
            writeAll(newFile, data.get(), dataLen, written, maxOutput);
            continue;
        }
        if (kind != diff::PatchedBlock)
            throw DifferenceStreamError();

        const quint32 newCrc = diff.value<quint32>();
        const quint32 oldCrc = diff.value<quint32>();
        if (CalcCRC32(oldBlock.get(), oldLen) != oldCrc)
            throw DifferenceStreamError();
        const qint64 poolLen = diff.length();
        const qint64 tableLen = diff.length();
        diff.read(data.get(), poolLen);
        diff.read(table.get(), tableLen);

        // Positions below are 0-based; the stream's are 1-based.
        qint64 out = 0;
        qint64 pool = 0;
        for (qint64 c = 0; c + diff::CommandSize <= tableLen; c += diff::CommandSize) {
            report();
            const quint8 *command = table.get() + c;
            const qint64 copyLen = qFromLittleEndian<quint16>(command);
            const qint64 oldPos = qint64(qFromLittleEndian<qint32>(command + 2)) - 1;
            const qint64 newPos = qint64(qFromLittleEndian<qint32>(command + 6)) - 1;
            const qint64 gap = newPos - out;
            if (gap < 0 || pool + gap > poolLen || newPos + copyLen > DifferenceBufferSize)
                throw DifferenceStreamError();
            if (copyLen > 0 && (oldPos < 0 || oldPos + copyLen > oldLen))
                throw DifferenceStreamError();
            std::memcpy(newBlock.get() + out, data.get() + pool, size_t(gap));
            pool += gap;
            out += gap;
            std::memcpy(newBlock.get() + out, oldBlock.get() + oldPos, size_t(copyLen));
            out += copyLen;
        }
        if (CalcCRC32(newBlock.get(), out) != newCrc)
            throw DifferenceStreamError();
        writeAll(newFile, newBlock.get(), out, written, maxOutput);
    }
}

} // namespace tavrin
