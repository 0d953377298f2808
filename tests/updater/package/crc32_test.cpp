/*
 * Checks the CRC-32 helpers against fixed check values and against zlib's crc32, then checks the
 * stream and file identity functions built on them. CalcCRC32 comes in two forms, one starting
 * fresh and one continuing from an earlier CRC. The tests show that chaining the second after the
 * first matches one pass over the whole data. StreamCRC32 and GetFileIdentity must leave a
 * device's position where they found it, and a missing file must raise IoError.
 */
#include "updater/package/crc32.h"
#include "updater/package/fileidentity.h"
#include "updater/package/ioerror.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace tavrin;

namespace {

// Fills a buffer from a generator seeded with `seed`, so every run sees the same bytes and a
// failure can be reproduced.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

TEST(Crc32, MatchesTheStandardCheckValues)
{
    struct Case {
        QByteArray data;
        quint32 crc;
    };
    // The empty input gives 0, and 32 zero bytes check that zero bytes still change the CRC.
    const Case cases[] = {
        {"", 0},
        {"123456789", 0xCBF43926u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {QByteArray(32, '\0'), 0x190A55ADu},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalcCRC32(c.data.constData(), c.data.size()), c.crc) << c.data.toStdString();
}

TEST(Crc32, PiecewiseEqualsWholeAndEqualsZlib)
{
    const QByteArray data = randomBytes(200000, 7);
    const quint32 whole = CalcCRC32(data.constData(), data.size());
    // zlib's crc32, started from 0, is the reference for the whole 200000 bytes.
    EXPECT_EQ(whole, quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))));
    // Split 0 passes the CRC of nothing on as the starting value, and split 199999 leaves one byte
    // for the continuation. 65520 is the read block size used in the stream test below.
    for (const qsizetype split : {qsizetype(0), qsizetype(1), qsizetype(65520), qsizetype(199999)}) {
        const quint32 first = CalcCRC32(data.constData(), split);
        EXPECT_EQ(CalcCRC32(first, data.constData() + split, data.size() - split), whole) << split;
    }
}

TEST(Crc32, EveryLengthAndAlignmentMatchesZlib)
{
    // Around the 16-, 64- and 256-byte steps of the folding paths and their byte-wise tail.
    const QByteArray data = randomBytes(1200, 9);
    for (qsizetype offset = 0; offset < 16; ++offset) {
        // Sizes rise one at a time up to 600, then in steps of 97, as long as they fit past
        // `offset`. The last size tried is 1182 for every offset, since 1182 + 15 = 1197 still
        // fits in 1200.
        for (qsizetype size = 0; size + offset <= data.size(); size += (size < 600 ? 1 : 97)) {
            const auto *bytes = reinterpret_cast<const Bytef *>(data.constData() + offset);
            // A non-zero starting CRC checks that the continuing form folds it in exactly as zlib
            // does. ASSERT stops at the first mismatch so one fault does not repeat for every
            // size.
            ASSERT_EQ(CalcCRC32(0x12345678u, bytes, size), quint32(crc32(0x12345678u, bytes, uInt(size))))
                << "offset " << offset << " size " << size;
        }
    }
}

TEST(StreamCrc32, CoversFromPositionToEndAndRestoresPosition)
{
    // Sizes around the 65520-byte read block.
    for (const qsizetype size : {0, 1, 65519, 65520, 65521, 3 * 65520 + 17}) {
        QByteArray data = randomBytes(size, quint32(size));
        QBuffer buffer(&data);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // Starting at `size` must give the CRC of nothing and leave the position at `size`.
        for (const qint64 start : {qint64(0), qint64(size / 2), qint64(size)}) {
            buffer.seek(start);
            EXPECT_EQ(StreamCRC32(buffer), CalcCRC32(data.constData() + start, size - start))
                << size << " from " << start;
            EXPECT_EQ(buffer.pos(), start);
        }
    }
}

TEST(FileIdentity, EmptyFileIsAllZeroAndContentGivesCrcAndSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString emptyPath = dir.filePath("empty");
    QFile empty(emptyPath);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // An empty file equals a default-constructed FileIdentity, so both its CRC and its size parts
    // come out zero.
    EXPECT_EQ(GetFileIdentity(emptyPath), FileIdentity{});

    const QByteArray data = randomBytes(100001, 3);
    const QString path = dir.filePath("data");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    const FileIdentity identity = GetFileIdentity(path);
    EXPECT_EQ(identity.Crc, CalcCRC32(data.constData(), data.size()));
    // 100001 bytes fits entirely in SizeLow, so SizeHigh stays 0.
    EXPECT_EQ(identity.SizeHigh, 0u);
    EXPECT_EQ(identity.SizeLow, 100001u);

    // On an open stream the identity covers the whole content and keeps the position.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.seek(500);
    // After seeking to 500, the identity still matches the whole file, so this form hashes from
    // the start, unlike StreamCRC32.
    EXPECT_EQ(GetFileIdentity(file), identity);
    EXPECT_EQ(file.pos(), 500);
}

TEST(FileIdentity, MissingFileThrowsWithTheSystemMessage)
{
    QTemporaryDir dir;
    try {
        // The result is ignored; only the thrown IoError and its non-empty text matter.
        GetFileIdentity(dir.filePath("no-such-file"));
        FAIL() << "no exception";
    } catch (const IoError &error) {
        EXPECT_FALSE(error.text().isEmpty());
    }
}
