/*
 * Drives ApplyDifferences with difference streams built byte by byte, so each case controls the
 * exact layout. A stream is a chain of blocks, each opening with how many old-file bytes it
 * advances over and a kind byte. Kind 0 carries stored data with its CRC, and a kind 0 block with
 * no data ends the stream. Kind 1 rebuilds a block from an old-file block through a command table
 * and a pool of literal bytes, guarded by the CRCs of both blocks. Blocks consume the old file in
 * order, and a DifferenceWorkspace may carry buffers from run to run.
 */
#include "bufferops.h"
#include "updater/package/crc32.h"
#include "updater/package/differences.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// CRC-32 of a whole buffer, in the form the block headers carry it.
quint32 crcOf(const QByteArray &bytes)
{
    return CalcCRC32(bytes.constData(), bytes.size());
}

// Serializes a value in little-endian order, the byte order of every number in a difference
// stream.
template <typename T> QByteArray le(T value)
{
    QByteArray raw(sizeof(T), '\0');
    qToLittleEndian(value, raw.data());
    return raw;
}

// One 10-byte table entry: copy copyLen bytes from 1-based oldPos in the old block to 1-based
// newPos in the new block. The not yet written positions before newPos are filled from the pool in
// order.
struct Command {
    quint16 copyLen;
    qint32 oldPos;
    qint32 newPos;
};

// Concatenates the entries with no count; the block's table length field is what bounds the table.
QByteArray commandTable(const std::vector<Command> &commands)
{
    QByteArray table;
    for (const Command &c : commands)
        table += le(c.copyLen) + le(c.oldPos) + le(c.newPos);
    return table;
}

// Layout: old length, kind 0, data length, data CRC, data. The old length says how far the block
// advances in the old file.
QByteArray storedBlock(qint32 oldLen, const QByteArray &data)
{
    return le(oldLen) + char(0) + le(qint32(data.size())) + le(crcOf(data)) + data;
}

// A stored block with no data and no CRC field. The end block's oldLen may be non-zero, as a valid
// case below shows.
QByteArray endBlock(qint32 oldLen = 0)
{
    return le(oldLen) + char(0) + le(qint32(0));
}

// Layout: old block length, kind 1, new block CRC, old block CRC, pool length, table length, pool,
// table. Both CRCs come from the real buffers, so a case fails only where the old file or the
// table disagrees with them.
QByteArray patchedBlock(const QByteArray &oldBlock, const QByteArray &newBlock, const QByteArray &pool,
                        const QByteArray &table)
{
    return le(qint32(oldBlock.size())) + char(1) + le(crcOf(newBlock)) + le(crcOf(oldBlock)) +
           le(qint32(pool.size())) + le(qint32(table.size())) + pool + table;
}

// Collects a run's outcome with the sum and count of the progress deltas the applier reported.
struct Applied {
    bool ok = false;
    QByteArray output;
    qint64 reported = 0;
    int calls = 0;
};

Applied apply(const QByteArray &oldFile, const QByteArray &diff)
{
    Applied result;
    const test::DifferenceRun run = test::applyDifferenceBytes(oldFile, diff, [&](qint64 delta) {
        result.reported += delta;
        ++result.calls;
    });
    result.ok = !run.failed;
    result.output = run.output;
    return result;
}

} // namespace

// Trace: "ABC" goes from old position 1 to new position 2, so gap position 1 takes "x" from the
// pool. "FGH" goes from old position 6 to new position 7, so gap positions 5..6 take "yz", giving
// nine bytes.
TEST(ApplyDifferences, WorkedExampleFillsGapsFromThePool)
{
    const QByteArray oldBlock("ABCDEFGH");
    const QByteArray newBlock("xABCyzFGH");
    const QByteArray diff =
        patchedBlock(oldBlock, newBlock, "xyz", commandTable({{3, 1, 2}, {3, 6, 7}})) + endBlock();
    const Applied result = apply(oldBlock, diff);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.output, newBlock);
    // Progress reports every byte up to the last command, once per command.
    EXPECT_EQ(result.calls, 2);
    // The total equals the patched block's full size, header, pool and table included, while the
    // end block's bytes are never reported.
    EXPECT_EQ(result.reported, diff.size() - endBlock().size());
}

TEST(ApplyDifferences, StreamsHandingOutBytesInPiecesWork)
{
    QByteArray oldBlock(3000, '\0');
    for (qsizetype i = 0; i < oldBlock.size(); ++i)
        oldBlock[i] = char(i % 251);
    // Layout: "new" at 1..3, then 1500 old bytes from 0-based offset 1000 (1-based 1001) at
    // 4..1503. "mid" follows at 1504..1506, then the first 900 old bytes from 1507.
    const QByteArray newBlock = "new" + oldBlock.mid(1000, 1500) + "mid" + oldBlock.left(900);
    const QByteArray diff =
        storedBlock(0, QByteArray(500, 's')) +
        patchedBlock(oldBlock, newBlock, "newmid", commandTable({{1500, 1001, 4}, {900, 1, 1507}})) +
        endBlock();
    test::TrickleDevice oldDevice(oldBlock);
    test::TrickleDevice diffDevice(diff);
    QByteArray output;
    QBuffer newDevice(&output);
    newDevice.open(QIODevice::WriteOnly);
    // The device form is called directly, so both the old file and the diff arrive through
    // TrickleDevice rather than a plain buffer.
    ASSERT_NO_THROW(ApplyDifferences(oldDevice, diffDevice, newDevice));
    EXPECT_EQ(output, QByteArray(500, 's') + newBlock);
}

TEST(ApplyDifferences, ValidStreamsOfEveryShape)
{
    const QByteArray old("0123456789abcdef");
    struct Case {
        const char *name;
        QByteArray diff;
        QByteArray expected;
    };
    const Case cases[] = {
        {"only the end block", endBlock(), ""},
        {"empty command table gives an empty block", patchedBlock("0123", "", "pool", "") + endBlock(), ""},
        {"a copy of length 0 only moves pool bytes",
         patchedBlock("0123", "01xy", "xy", commandTable({{2, 1, 1}, {0, 0, 5}})) + endBlock(), "01xy"},
        {"overlapping and repeated copies",
         patchedBlock("0123456", "234345234", "", commandTable({{3, 3, 1}, {3, 4, 4}, {3, 3, 7}})) +
             endBlock(),
         "234345234"},
        {"a remainder of the table below 10 bytes is ignored",
         patchedBlock("0123", "123", "", commandTable({{3, 2, 1}}) + "rest") + endBlock(), "123"},
        {"stored and patched blocks follow each other in the old file",
         storedBlock(4, "new!") + patchedBlock("4567", "67-45", "-", commandTable({{2, 3, 1}, {2, 1, 4}})) +
             storedBlock(0, "tail") + endBlock(),
         "new!67-45tail"},
        {"a stored block may take more than the old file has left",
         storedBlock(1000, "anything") + endBlock(), "anything"},
        {"the end block's old length need not be 0", storedBlock(0, "x") + endBlock(5), "x"},
    };
    for (const Case &c : cases) {
        const Applied result = apply(old, c.diff);
        EXPECT_TRUE(result.ok) << c.name;
        EXPECT_EQ(result.output, c.expected) << c.name;
    }
}

TEST(ApplyDifferences, EveryFaultIsACrcError)
{
    const QByteArray old("ABCDEFGH");
    // A valid patched block that several broken cases alter or pair with a wrong old file.
    const QByteArray good = patchedBlock(old, "xABCyzFGH", "xyz", commandTable({{3, 1, 2}, {3, 6, 7}}));
    QByteArray wrongData = storedBlock(0, "data");
    wrongData[wrongData.size() - 1] = 'X';
    QByteArray wrongNewCrc = good;
    // Byte 5 is the first byte of the new block CRC, right after the 4-byte old length and the
    // kind byte.
    wrongNewCrc[5] = char(wrongNewCrc[5] ^ 1);
    // One byte past DifferenceBufferSize, the length the size-limit test shows is still accepted.
    const qint32 tooLong = qint32(DifferenceBufferSize + 1);
    struct Case {
        const char *name;
        QByteArray oldFile;
        QByteArray diff;
    };
    // With old file "ABCD", the four missing bytes read as zero, so the old block CRC no longer
    // matches. In the NewPos case the second copy starts at 3 after the first reached 3. OldPos 7
    // with length 3 needs positions 7..9 of an 8-byte block. The pool gap case needs two pool
    // bytes for positions 1..2 but has one.
    const Case cases[] = {
        {"unknown block kind", old, le(qint32(0)) + char(2) + endBlock()},
        {"wrong CRC of stored data", old, wrongData + endBlock()},
        {"wrong CRC of the produced block", old, wrongNewCrc + endBlock()},
        {"old file of another version", "ABCDEFGX", good + endBlock()},
        {"patched block past the end of the old file", "ABCD", good + endBlock()},
        {"old block length above 2 MiB", old, le(tooLong) + char(0) + le(qint32(0))},
        {"negative old block length", old, le(qint32(-1)) + char(0) + le(qint32(0))},
        {"data length above 2 MiB", old, le(qint32(0)) + char(0) + le(tooLong) + le(quint32(0))},
        {"pool length above 2 MiB", old,
         le(qint32(0)) + char(1) + le(quint32(0)) + le(quint32(0)) + le(tooLong) + le(qint32(0))},
        {"table length above 2 MiB", old,
         le(qint32(0)) + char(1) + le(quint32(0)) + le(quint32(0)) + le(qint32(0)) + le(tooLong)},
        {"NewPos below the output position", old,
         patchedBlock(old, "ABCABC", "", commandTable({{3, 1, 1}, {3, 1, 3}})) + endBlock()},
        {"OldPos before the old block", old,
         patchedBlock(old, "A", "", commandTable({{1, 0, 1}})) + endBlock()},
        {"OldPos range past the old block", old,
         patchedBlock(old, "GHx", "", commandTable({{3, 7, 1}})) + endBlock()},
        {"gap longer than the pool", old,
         patchedBlock(old, "xyA", "x", commandTable({{1, 1, 3}})) + endBlock()},
        {"produced block over 2 MiB", old,
         patchedBlock(old, "", "", commandTable({{8, 1, qint32(DifferenceBufferSize)}})) + endBlock()},
        {"stream ends without its end block", old, storedBlock(0, "abc")},
        {"empty stream", old, ""},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(apply(c.oldFile, c.diff).ok) << c.name;

    // Every cut of a valid stream before its end is refused as well.
    const QByteArray whole = good + storedBlock(0, "tail") + endBlock();
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(apply(old, whole.left(cut)).ok) << "cut at " << cut;
}

TEST(ApplyDifferences, BlocksAtTheSizeLimitAreAccepted)
{
    // The old file is exactly DifferenceBufferSize bytes.
    QByteArray old(DifferenceBufferSize, '\0');
    for (qsizetype i = 0; i < old.size(); ++i)
        old[i] = char(i * 7 + i / 251);
    // The new block is the old file shifted left by one byte with 'Z' appended, so it has the same
    // length.
    const QByteArray newBlock = old.right(old.size() - 1) + 'Z';
    // Build the copies in 64 KiB pieces: CopyLen is 16 bits wide.
    QByteArray table;
    qint32 at = 1;
    // Each command copies at most 0xFFFF bytes from old position at + 1 to new position at, moving
    // every byte one place earlier.
    while (at < newBlock.size()) {
        const quint16 len = quint16(std::min<qint64>(0xFFFF, newBlock.size() - at));
        table += commandTable({{len, at + 1, at}});
        at += len;
    }
    table += commandTable({{0, 0, qint32(newBlock.size() + 1)}}); // the pool's Z ends the block
    const Applied result = apply(old, patchedBlock(old, newBlock, "Z", table) + endBlock());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.output, newBlock);
}

// A stream may not make the output grow past the size the caller allows: it stops before the
// block that would pass it, so a tiny package cannot fill the disk.
TEST(ApplyDifferences, OutputStopsAtTheAllowedSize)
{
    const QByteArray block(4096, 'x');
    QByteArray stream;
    for (int i = 0; i < 64; ++i)
        stream += storedBlock(0, block);
    stream += endBlock();
    struct Case {
        qint64 allowed;
        bool fits;
    };
    // A limit of 16 is passed inside the first 4096-byte block, and 262143 is one byte short of
    // all 64 blocks. 262144 holds them exactly.
    for (const Case c : {Case{16, false}, Case{64 * 4096 - 1, false}, Case{64 * 4096, true}}) {
        QByteArray oldBytes;
        QBuffer oldFile(&oldBytes);
        QByteArray diffBytes = stream;
        QBuffer diff(&diffBytes);
        QByteArray output;
        QBuffer newFile(&output);
        ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly) && diff.open(QIODevice::ReadOnly) &&
                    newFile.open(QIODevice::WriteOnly));
        if (c.fits) {
            // The fourth parameter is left at its empty value; only the size limit differs between
            // cases.
            EXPECT_NO_THROW(ApplyDifferences(oldFile, diff, newFile, {}, c.allowed));
            EXPECT_EQ(output.size(), c.allowed);
        } else {
            EXPECT_THROW(ApplyDifferences(oldFile, diff, newFile, {}, c.allowed), DifferenceOutputTooLarge);
            EXPECT_LE(output.size(), c.allowed);
        }
    }
}

// A workspace kept from stream to stream gives every stream the result it has with buffers of its
// own, whatever the streams before it left in the buffers. The old file's bytes past its end read as
// zero in a patched block's old block, in a fresh workspace and in a used one alike.
TEST(ApplyDifferences, AKeptWorkspaceGivesTheResultsOfFreshBuffers)
{
    const QByteArray old("ABCDEFGH");
    // The old block as read when only "ABCD" remains in the old file: the rest reads as four zero
    // bytes.
    const QByteArray padded = QByteArray("ABCD") + QByteArray(4, '\0');
    const QByteArray filler(4096, char(0xA5));
    // Leaves the same non-zero bytes at the start of all four buffers.
    const QByteArray dirtying =
        patchedBlock(filler, filler + filler, filler, commandTable({{4096, 1, 4097}})) +
        storedBlock(0, filler) + endBlock();
    struct Case {
        const char *name;
        QByteArray oldFile;
        QByteArray diff;
        bool ok;
    };
    const Case cases[] = {
        {"old block past the end of the old file, padded with zero", "ABCD",
         patchedBlock(padded, QByteArray("CD\0\0", 4), "", commandTable({{4, 3, 1}})) + endBlock(), true},
        {"the same after a block that read the whole old file", old + "ABCD",
         patchedBlock(old, "H", "", commandTable({{1, 8, 1}})) +
             patchedBlock(padded, QByteArray("D\0", 2), "", commandTable({{2, 4, 1}})) + endBlock(),
         true},
        {"copies and pool", old,
         patchedBlock(old, "xABCyzFGH", "xyz", commandTable({{3, 1, 2}, {3, 6, 7}})) + endBlock(), true},
        {"a remainder of the table below 10 bytes is ignored", old,
         patchedBlock("ABCD", "BCD", "", commandTable({{3, 2, 1}}) + "rest") + endBlock(), true},
        {"stored data", old, storedBlock(3, "new") + endBlock(), true},
        {"gap longer than the pool", old,
         patchedBlock(old, "xyA", "x", commandTable({{1, 1, 3}})) + endBlock(), false},
        {"old file of another version", "ABCDEFGX",
         patchedBlock(old, "ABC", "", commandTable({{3, 1, 1}})) + endBlock(), false},
    };
    DifferenceWorkspace kept;
    for (const Case &c : cases) {
        const test::DifferenceRun fresh = test::applyDifferenceBytes(c.oldFile, c.diff);
        // The dirtying run sits between the fresh and the reused run of every case, so each reused
        // run starts from buffers another stream just filled.
        ASSERT_FALSE(test::applyDifferenceBytes(filler + filler, dirtying, {}, &kept).failed);
        const test::DifferenceRun reused = test::applyDifferenceBytes(c.oldFile, c.diff, {}, &kept);
        EXPECT_EQ(fresh.failed, !c.ok) << c.name;
        EXPECT_EQ(reused.failed, fresh.failed) << c.name;
        EXPECT_EQ(reused.output, fresh.output) << c.name;
        // The reused run must agree with the fresh one in diffLeft as well, not only in outcome
        // and output.
        EXPECT_EQ(reused.diffLeft, fresh.diffLeft) << c.name;
    }
}
