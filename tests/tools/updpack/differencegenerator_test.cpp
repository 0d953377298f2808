#include "testdata.h"
#include "updater/package/bufferops.h"
#include "tools/updpack/differencegenerator.h"
#include "updater/package/differences.h"
#include "updater/package/lh5encoder.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

QByteArray apply(const QByteArray &oldData, const QByteArray &diff)
{
    const DifferenceRun run = applyDifferenceBytes(oldData, diff);
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.diffLeft, 0) << "bytes left after the end block";
    return run.output;
}

// The largest old block and the largest new block of a difference stream, read block by block.
struct BlockSizes {
    qint64 oldMost = 0;
    qint64 newMost = 0;
    int blocks = 0;
};

BlockSizes blockSizes(const QByteArray &diff)
{
    BlockSizes sizes;
    qsizetype at = 0;
    const auto int32At = [&](qsizetype p) { return qFromLittleEndian<qint32>(diff.constData() + p); };
    for (;;) {
        const qint64 oldLen = int32At(at);
        const char kind = diff[at + 4];
        sizes.oldMost = std::max(sizes.oldMost, oldLen);
        if (kind == diff::StoredBlock) {
            const qint64 dataLen = int32At(at + 5);
            if (dataLen == 0)
                return sizes;
            sizes.newMost = std::max(sizes.newMost, dataLen);
            at += 13 + dataLen;
        } else {
            const qint64 poolLen = int32At(at + 13);
            const qint64 tableLen = int32At(at + 17);
            // The produced length: where the last command ends.
            qint64 produced = 0;
            if (tableLen > 0) {
                const char *last = diff.constData() + at + 21 + poolLen + tableLen - diff::CommandSize;
                produced = qFromLittleEndian<qint32>(last + 6) - 1 + qFromLittleEndian<quint16>(last);
            }
            sizes.newMost = std::max(sizes.newMost, produced);
            at += 21 + poolLen + tableLen;
        }
        ++sizes.blocks;
    }
}

} // namespace

TEST(MakeDifferences, RebuildsTheNewVersionAndStaysSmallForSimilarFiles)
{
    const QByteArray program = programLike(300000, 11);
    const QByteArray text = textLike(100000, 12);
    struct Case {
        const char *name;
        QByteArray oldData;
        QByteArray newData;
        qint64 blockLimit;
        double maxRatio; // difference size / new size; 0 for no expectation
    };
    const Case cases[] = {
        {"both empty", QByteArray(), QByteArray(), DifferenceBufferSize, 0},
        {"new file empty", program, QByteArray(), DifferenceBufferSize, 0},
        {"old file empty", QByteArray(), text, DifferenceBufferSize, 0},
        {"identical", program, program, DifferenceBufferSize, 0.01},
        {"edited program", program, edited(program, 1), DifferenceBufferSize, 0.05},
        {"edited text", text, edited(text, 2), DifferenceBufferSize, 0.1},
        {"unrelated", randomBytes(5000, 3), randomBytes(7000, 4), DifferenceBufferSize, 0},
        {"small blocks, edited", program, edited(edited(program, 5), 6), 4096, 0.15},
        {"small blocks, grown a lot", program.left(50000),
         program.left(20000) + randomBytes(30000, 7) + program.mid(20000, 30000), 8192, 0.8},
        {"small blocks, shrunk a lot", program, program.left(10000) + program.mid(200000), 4096, 0.15},
        {"tiny files", "abc", "abd", DifferenceBufferSize, 0},
    };
    for (const Case &c : cases) {
        const QByteArray diff = MakeDifferences(c.oldData, c.newData, c.blockLimit);
        EXPECT_EQ(apply(c.oldData, diff), c.newData) << c.name;
        if (c.maxRatio > 0)
            EXPECT_LT(double(diff.size()), c.maxRatio * double(c.newData.size()))
                << c.name << ": " << diff.size();
    }
}

TEST(MakeDifferences, LargeFilesUseSeveralBlocksWithinTheLimits)
{
    // Over 2 MiB each: several block pairs, and the applier's limits hold for every block.
    const QByteArray oldData = programLike(5 * 1024 * 1024 + 123, 21);
    const QByteArray newData = edited(edited(oldData, 22), 23);
    const QByteArray diff = MakeDifferences(oldData, newData);
    EXPECT_EQ(apply(oldData, diff), newData);
    EXPECT_LT(diff.size(), newData.size() / 50);
}

TEST(MakeDifferences, CorpusCasesApplyAndCostLittleMoreThanWhatChanged)
{
    // Small versions of the benchmark corpus. `allowance` is what the changed bytes themselves
    // may cost: the bytes that really changed plus a few copy commands per edit.
    const QByteArray pieces = repeatingPieces(1024 * 1024, 31);
    const QByteArray random = randomBytes(1024 * 1024, 32);
    const QByteArray mixed = repeatingPieces(600 * 1024, 33);
    struct Case {
        const char *name;
        QByteArray oldData;
        QByteArray newData;
        qint64 blockLimit;
        qint64 allowance; // bytes beyond which the difference is too large
    };
    const Case cases[] = {
        {"repeated pieces, 40 insertions", pieces, withInsertions(pieces, 40, 34), DifferenceBufferSize,
         40 * 64 + 40 * 40 + 200},
        {"repeated pieces, 40 insertions, 64 KiB blocks", pieces, withInsertions(pieces, 40, 34), 65536,
         40 * 64 + 40 * 40 + 16 * 60},
        {"repeated pieces, 40 edits", pieces, withEdits(pieces, 40, 35), DifferenceBufferSize,
         40 * 64 + 40 * 40 + 200},
        {"random bytes, 40 edits", random, withEdits(random, 40, 36), DifferenceBufferSize,
         40 * 64 + 40 * 40 + 200},
        {"random bytes, 40 edits, 4 KiB blocks", random, withEdits(random, 40, 36), 4096,
         40 * 64 + 40 * 40 + 256 * 60},
        {"stretch removed, longer than a block", mixed, mixed.left(100000) + mixed.mid(400000), 65536,
         8 * 40 + 200},
        {"stretch inserted, longer than a block", mixed,
         mixed.left(300000) + randomBytes(150000, 37) + mixed.mid(300000), 65536, 150000 + 8 * 40 + 200},
        {"stretches swapped", mixed, mixed.mid(300000) + mixed.left(300000), DifferenceBufferSize,
         300000 + 200},
    };
    for (const Case &c : cases) {
        const QByteArray diff = MakeDifferences(c.oldData, c.newData, c.blockLimit);
        EXPECT_EQ(apply(c.oldData, diff), c.newData) << c.name;
        EXPECT_LE(diff.size(), c.allowance) << c.name;
        const BlockSizes sizes = blockSizes(diff);
        EXPECT_LE(sizes.oldMost, c.blockLimit) << c.name;
        EXPECT_LE(sizes.newMost, c.blockLimit) << c.name;
    }
}

TEST(MakeDifferences, BlocksFollowTheDriftOfInsertions)
{
    // Every block of a file grown by many small insertions keeps patching: were the old blocks
    // cut where the new ones are, the drift would grow past a block and leave stored blocks.
    const QByteArray oldData = randomBytes(512 * 1024, 41);
    const QByteArray newData = withInsertions(oldData, 400, 42);
    const QByteArray diff = MakeDifferences(oldData, newData, 4096);
    EXPECT_EQ(apply(oldData, diff), newData);
    EXPECT_LT(diff.size(), (newData.size() - oldData.size()) + 400 * 40 + (newData.size() / 4096 + 1) * 60);
}

TEST(MakeDifferences, LongCopiesOpenBlocksWhoseTablesRepeat)
{
    // A few insertions far apart in a large file: each long copy after an insertion starts a
    // block of its own, so its commands take OldPos = NewPos on the same positions as every other
    // such block, and LH5 finds the tables again; commands shifted by an insertion would differ
    // in every command.
    const QByteArray oldData = randomBytes(6 * 1024 * 1024, 51);
    QByteArray newData = oldData;
    for (int i = 6; i >= 1; --i) // 1 to 60 bytes at every million, the last first
        newData.insert(i * 1000000, randomBytes(i * 10 - 9, 52 + quint32(i)));
    const QByteArray diff = MakeDifferences(oldData, newData);
    EXPECT_EQ(apply(oldData, diff), newData);

    int alignedBlocks = 0;
    qint64 shiftedFullCommands = 0;
    const auto int32At = [&](qsizetype p) { return qFromLittleEndian<qint32>(diff.constData() + p); };
    for (qsizetype at = 0; diff[at + 4] == char(diff::PatchedBlock);) {
        const qint64 poolLen = int32At(at + 13);
        const qint64 tableLen = int32At(at + 17);
        const char *table = diff.constData() + at + 21 + poolLen;
        for (qint64 c = 0; c + diff::CommandSize <= tableLen; c += diff::CommandSize) {
            const quint16 copyLen = qFromLittleEndian<quint16>(table + c);
            const qint32 oldPos = qFromLittleEndian<qint32>(table + c + 2);
            const qint32 newPos = qFromLittleEndian<qint32>(table + c + 6);
            if (c == 0 && copyLen == 0xFFFF && oldPos == 1 && newPos == 1)
                ++alignedBlocks;
            if (copyLen == 0xFFFF && oldPos != newPos)
                ++shiftedFullCommands;
        }
        at += 21 + poolLen + tableLen;
    }
    // The seven stretches between the insertions are one block each.
    EXPECT_EQ(alignedBlocks, 7);
    EXPECT_EQ(shiftedFullCommands, 0) << "full commands shifted by insertions";
    const qint64 inserted = newData.size() - oldData.size();
    EXPECT_LT(EncodeLh5(diff).size(), inserted + 7 * 48) << "inserted " << inserted;
}
