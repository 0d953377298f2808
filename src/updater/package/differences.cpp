/*
 * Rebuilds a new file from an old file and a stream of difference blocks. ApplyDifferences reads
 * block after block. Each block first gives how many old-file bytes it covers, then is either
 * stored data written as it is, or a patch whose command table interleaves bytes of an insertion
 * pool with ranges of the old block. Each length and position from the stream is checked against
 * the buffers before use and each block against its CRC, and a mismatch throws
 * DifferenceStreamError. The four buffers live in a DifferenceWorkspace, allocated once and
 * reusable across calls.
 */
#include "updater/package/differences.h"

#include "updater/package/crc32.h"
#include "updater/package/ioerror.h"
#include "updater/package/streamio.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

namespace tavrin {

namespace {

class DiffReader {
public:
    explicit DiffReader(QIODevice &stream) : m_stream(stream) {}

    void read(void *target, qint64 size)
    {
        // A short read and a read error both throw, so a truncated stream stops here. A size of
        // zero reads nothing.
        if (size > 0 && ReadFully(m_stream, target, size) != size)
            throw DifferenceStreamError();
    }

    template <typename T> T value()
    {
        char raw[sizeof(T)];
        read(raw, sizeof(T));
        // Stream fields are little-endian: bytes 10 00 00 00 read as qint32 give 16.
        return qFromLittleEndian<T>(raw);
    }

    // A length field: 0..DifferenceBufferSize.
    qint64 length()
    {
        const qint32 len = value<qint32>();
        // Rejecting a negative or oversized length here keeps every later read within the
        // DifferenceBufferSize buffers.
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
    // Comparing against limit - written avoids overflowing the sum. A block that would pass the
    // limit throws before any of it is written.
    if (size > limit - written)
        throw DifferenceOutputTooLarge();
    if (size > 0 && !WriteFully(device, data, size))
        throw IoError(device.errorString());
    written += size;
}

} // namespace

void DifferenceWorkspace::ensure()
{
    // Buffers already allocated are kept, so a workspace reused across calls allocates only once.
    if (m_oldBlock)
        return;
    m_oldBlock.reset(new quint8[DifferenceBufferSize]);
    m_data.reset(new quint8[DifferenceBufferSize]);
    m_table.reset(new quint8[DifferenceBufferSize]);
    m_newBlock.reset(new quint8[DifferenceBufferSize]);
}

void ApplyDifferences(QIODevice &oldFile, QIODevice &diffStream, QIODevice &newFile,
                      const DiffProgress &progress, qint64 maxOutput)
{
    DifferenceWorkspace workspace;
    ApplyDifferences(oldFile, diffStream, newFile, workspace, progress, maxOutput);
}

void ApplyDifferences(QIODevice &oldFile, QIODevice &diffStream, QIODevice &newFile,
                      DifferenceWorkspace &workspace, const DiffProgress &progress, qint64 maxOutput)
{
    workspace.ensure();
    quint8 *const oldBlock = workspace.m_oldBlock.get();
    quint8 *const data = workspace.m_data.get(); // stored data or insertion pool
    quint8 *const table = workspace.m_table.get();
    quint8 *const newBlock = workspace.m_newBlock.get();
    qint64 written = 0;
    DiffReader diff(diffStream);
    qint64 lastReported = 0;
    // Reports the stream bytes consumed since the last report, not a running total.
    const auto report = [&] {
        const qint64 now = diff.pos();
        if (progress)
            progress(now - lastReported);
        lastReported = now;
    };

    for (;;) {
        const qint64 oldLen = diff.length();
        // At the end of the old file fewer bytes may arrive; a stored block does not care, and
        // a patched block's CRC check over the whole length catches it. The bytes the old file did
        // not deliver are zero, not whatever an earlier block or call left in the buffer.
        if (oldLen > 0) {
            const qint64 got = ReadFully(oldFile, oldBlock, oldLen);
            if (got < 0)
                throw DifferenceStreamError();
            std::memset(oldBlock + got, 0, size_t(oldLen - got));
        }
        const quint8 kind = diff.value<quint8>();

        if (kind == diff::StoredBlock) {
            const qint64 dataLen = diff.length();
            // A stored block of length zero ends the stream and the call.
            if (dataLen == 0)
                return;
            const quint32 dataCrc = diff.value<quint32>();
            diff.read(data, dataLen);
            report();
            if (CalcCRC32(data, dataLen) != dataCrc)
                throw DifferenceStreamError();
            writeAll(newFile, data, dataLen, written, maxOutput);
            continue;
        }
        if (kind != diff::PatchedBlock)
            throw DifferenceStreamError();

        const quint32 newCrc = diff.value<quint32>();
        const quint32 oldCrc = diff.value<quint32>();
        // Checks the old bytes against the expected CRC before patching. The zeroes that stand in
        // for bytes a short old file did not deliver make this fail.
        if (CalcCRC32(oldBlock, oldLen) != oldCrc)
            throw DifferenceStreamError();
        const qint64 poolLen = diff.length();
        const qint64 tableLen = diff.length();
        diff.read(data, poolLen);
        diff.read(table, tableLen);

        // Positions below are 0-based; the stream's are 1-based.
        qint64 out = 0;
        qint64 pool = 0;
        // Commands are CommandSize bytes each, and trailing bytes too few for a whole command are
        // not read as one.
        for (qint64 c = 0; c + diff::CommandSize <= tableLen; c += diff::CommandSize) {
            report();
            const quint8 *command = table + c;
            // Each command holds a 16-bit copy length, then 32-bit old and new positions.
            const qint64 copyLen = qFromLittleEndian<quint16>(command);
            const qint64 oldPos = qint64(qFromLittleEndian<qint32>(command + 2)) - 1;
            const qint64 newPos = qint64(qFromLittleEndian<qint32>(command + 6)) - 1;
            // Pool bytes fill the gap up to newPos, then copyLen old bytes follow. Example: with
            // out 0, stream position 6 (newPos 5) and copyLen 10, five pool bytes go out, then ten
            // old bytes, and out becomes 15.
            const qint64 gap = newPos - out;
            // Commands must come in order of new position: a newPos below out, a gap past the pool
            // or output past the buffer all throw.
            if (gap < 0 || pool + gap > poolLen || newPos + copyLen > DifferenceBufferSize)
                throw DifferenceStreamError();
            // The old position is checked only when bytes are copied, so a zero-length command
            // just inserts pool bytes.
            if (copyLen > 0 && (oldPos < 0 || oldPos + copyLen > oldLen))
                throw DifferenceStreamError();
            std::memcpy(newBlock + out, data + pool, size_t(gap));
            pool += gap;
            out += gap;
            std::memcpy(newBlock + out, oldBlock + oldPos, size_t(copyLen));
            out += copyLen;
        }
        // The CRC covers exactly the out bytes built, not the whole buffer.
        if (CalcCRC32(newBlock, out) != newCrc)
            throw DifferenceStreamError();
        writeAll(newFile, newBlock, out, written, maxOutput);
    }
}

} // namespace tavrin
