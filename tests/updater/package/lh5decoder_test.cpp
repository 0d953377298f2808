/*
 * Tests DecodeLh5 on LH5 streams written bit by bit, on malformed code tables, on streams
 * announcing more output than they hold, and on members from an external LHA archiver.
 * Hand-written cases follow the order the decoder reads: a 16-bit symbol count, the code-length
 * code, the character code described through it, the position code, then the coded symbols.
 * Decoding runs both through buffers and through TrickleDevice. The two-argument DecodeLh5 reads a
 * little-endian 32-bit size before the stream.
 */
#include "bufferops.h"
#include "lzharchive.h"
#include "updater/package/lh5decoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Writes bits most significant first, as the LH5 bit input reads them.
class BitWriter {
public:
    // Shifts in the low `width` bits of `value`, top bit first, and appends each completed byte.
    // For example, put(3, 5) then put(5, 1) yields the byte 0xA1.
    void put(int width, quint32 value)
    {
        for (int bit = width - 1; bit >= 0; --bit) {
            m_current = quint8(m_current << 1 | ((value >> bit) & 1));
            if (++m_used == 8) {
                m_bytes.append(char(m_current));
                m_used = 0;
                m_current = 0;
            }
        }
    }
    // Writes a code given as a string of '0' and '1' characters, first character first.
    void putCode(const char *code)
    {
        for (; *code; ++code)
            put(1, *code == '1');
    }
    // A partial last byte is shifted to the top and padded with zero bits. The writer's own state
    // is untouched, so more bits can still follow.
    QByteArray bytes() const
    {
        QByteArray out = m_bytes;
        if (m_used)
            out.append(char(m_current << (8 - m_used)));
        return out;
    }

private:
    QByteArray m_bytes;
    // Bits of the byte in progress, held in its low m_used bits.
    quint8 m_current = 0;
    int m_used = 0;
};

// The size is passed in, so the compressed bytes carry no size field in front.
QByteArray decode(const QByteArray &compressed, qint64 size)
{
    return test::decodeLh5Bytes(compressed, size);
}

// Same decode, but the compressed bytes arrive through TrickleDevice.
QByteArray decodeTrickling(const QByteArray &compressed, qint64 size)
{
    test::TrickleDevice source(compressed);
    QByteArray output;
    QBuffer dest(&output);
    dest.open(QIODevice::WriteOnly);
    DecodeLh5(source, dest, size);
    return output;
}

// Code-length code with symbols 2, 3, 4 of lengths 1, 2, 2 (codes 0, 10, 11): symbol 2 is a
// long zero run, 3 and 4 are the character code lengths 1 and 2.
void putThreeSymbolLengthCode(BitWriter &bits)
{
    bits.put(5, 5);                                 // five lengths
    bits.put(3, 0), bits.put(3, 0), bits.put(3, 1); // symbols 0, 1, 2
    bits.put(2, 0);                                 // no extra zeros after the third
    bits.put(3, 2), bits.put(3, 2);                 // symbols 3, 4
}

// Character code: 'Q' length 1 (code 0), 'R' and `third` length 2 (codes 10 and 11).
void putCharLengths(BitWriter &bits, int third, int rLength = 2)
{
    // Lengths for symbols 0..third, so third + 1 of them: 510 when third is 509.
    bits.put(9, quint32(third + 1));
    bits.putCode("0"), bits.put(9, 'Q' - 20);                      // zeros 0..80
    bits.putCode("10");                                            // 'Q': length 1
    // With rLength 1, 'R' also gets length 1. Two length-1 codes leave no room for the length-2
    // code that follows.
    bits.putCode(rLength == 2 ? "11" : "10");                      // 'R'
    // Symbol 2 adds 20 to its 9-bit value. For third 509 the value is 509 - 82 - 1 - 20 = 406,
    // giving 426 zeros for 'S' through 508.
    bits.putCode("0"), bits.put(9, quint32(third - 'R' - 1 - 20)); // zeros up to `third`
    bits.putCode("11");                                            // `third`: length 2
}

// "QRQR...": every odd index holds 'R'.
QByteArray alternating(qsizetype size)
{
    QByteArray out(size, 'Q');
    for (qsizetype i = 1; i < size; i += 2)
        out[i] = 'R';
    return out;
}

} // namespace

TEST(DecodeLh5, SizeZeroProducesNothingAndReadsNoBlockHeader)
{
    // The first four bytes are a size field of 0. Decoding the 0xFF bytes after it would have to
    // be skipped for the call not to throw.
    QByteArray file = QByteArray(4, '\0') + QByteArray(64, '\xFF'); // size field 0, then garbage
    QBuffer source(&file);
    source.open(QIODevice::ReadOnly);
    QByteArray output;
    QBuffer dest(&output);
    dest.open(QIODevice::WriteOnly);
    EXPECT_NO_THROW(DecodeLh5(source, dest));
    EXPECT_TRUE(output.isEmpty());
}

TEST(DecodeLh5, HandWrittenBlocks)
{
    struct Case {
        const char *name;
        std::function<void(BitWriter &)> write;
        QByteArray expected;
    };
    const Case cases[] = {
        {"single-symbol block consumes no bits per symbol",
         [](BitWriter &bits) {
             bits.put(16, 20000);
             // A count of 0 is followed by the one symbol every code of that table decodes to, in
             // a field as wide as the count.
             bits.put(5, 0), bits.put(5, 0);   // code-length code: unused
             bits.put(9, 0), bits.put(9, 'A'); // every character code is 'A'
             bits.put(4, 0), bits.put(4, 0);   // position code: unused
         },
         QByteArray(20000, 'A')},
        {"position code 0 repeats the last byte",
         [](BitWriter &bits) {
             bits.put(16, 2);
             putThreeSymbolLengthCode(bits);
             putCharLengths(bits, 509);      // 509: a match of 256
             bits.put(4, 0), bits.put(4, 0); // every position code is 0
             bits.putCode("0");              // 'Q'
             // After 'Q', one match symbol at distance 1 repeats it 256 times: 1 + 256 = 257
             // bytes.
             bits.putCode("11");             // match of 256 at distance 1
         },
         QByteArray(257, 'Q')},
        {"matches reach back across the 8192-byte chunk boundary",
         [](BitWriter &bits) {
             // Two literals and 40 matches of 256 at distance 2 give 2 + 10240 = 10242 alternating
             // bytes. The later matches read back across the 8192-byte boundary.
             bits.put(16, 2 + 40);
             putThreeSymbolLengthCode(bits);
             putCharLengths(bits, 509);
             bits.put(4, 0), bits.put(4, 1); // every position code is 1: distance 2
             bits.putCode("0"), bits.putCode("10");
             for (int i = 0; i < 40; ++i)
                 bits.putCode("11");
         },
         alternating(2 + 40 * 256)},
        {"the reservoir may read a few bytes past the end of a complete stream",
         [](BitWriter &bits) {
             bits.put(16, 1);
             // The header takes 16 + 5 + 5 + 9 + 9 + 4 + 4 = 52 bits, six and a half bytes, and
             // the single symbol costs no bits.
             bits.put(5, 0), bits.put(5, 0), bits.put(9, 0), bits.put(9, 'Z'), bits.put(4, 0), bits.put(4, 0);
         },
         QByteArray(1, 'Z')},
        {"a block count of 0 stands for 65536 symbols and blocks follow each other",
         [](BitWriter &bits) {
             // The first block yields 65536 'B's. The second header follows straight after the
             // first, since those symbols consume no bits.
             bits.put(16, 0);
             bits.put(5, 0), bits.put(5, 0), bits.put(9, 0), bits.put(9, 'B'), bits.put(4, 0), bits.put(4, 0);
             bits.put(16, 3);
             bits.put(5, 0), bits.put(5, 0), bits.put(9, 0), bits.put(9, 'C'), bits.put(4, 0), bits.put(4, 0);
         },
         QByteArray(65536, 'B') + QByteArray(3, 'C')},
    };
    for (const Case &c : cases) {
        BitWriter bits;
        c.write(bits);
        // The expected length is the requested size, so decoding stops right after the last
        // symbol.
        EXPECT_EQ(decode(bits.bytes(), c.expected.size()), c.expected) << c.name;
    }
}

TEST(DecodeLh5, MalformedTablesAreDecoderErrors)
{
    struct Case {
        const char *name;
        std::function<void(BitWriter &)> write;
    };
    const Case cases[] = {
        {"over-subscribed character code",
         [](BitWriter &bits) {
             bits.put(16, 1);
             putThreeSymbolLengthCode(bits);
             // 'Q' and 'R' at length 1 fill the whole code, leaving no room for `third` at length
             // 2.
             putCharLengths(bits, 509, 1);
         }},
        {"incomplete character code",
         [](BitWriter &bits) {
             bits.put(16, 1);
             bits.put(5, 0), bits.put(5, 3); // every code-length symbol is 3: length 1
             bits.put(9, 1);                 // one length: a single code of length 1
         }},
        {"code length above 16",
         [](BitWriter &bits) {
             bits.put(16, 1);
             bits.put(5, 1);
             bits.put(16, 0xFFFF); // 111 and thirteen more ones: length 20
         }},
        {"single code-length symbol outside its alphabet",
         [](BitWriter &bits) { bits.put(16, 1), bits.put(5, 0), bits.put(5, 25); }},
        {"more code-length lengths than symbols", [](BitWriter &bits) { bits.put(16, 1), bits.put(5, 20); }},
        {"more character lengths than symbols",
         [](BitWriter &bits) { bits.put(16, 1), bits.put(5, 0), bits.put(5, 3), bits.put(9, 511); }},
        {"single character symbol outside its alphabet",
         [](BitWriter &bits) {
             // 510 is one past 509, the highest character symbol the valid cases use.
             bits.put(16, 1), bits.put(5, 0), bits.put(5, 0), bits.put(9, 0), bits.put(9, 510);
         }},
        {"single position symbol outside its alphabet",
         [](BitWriter &bits) {
             bits.put(16, 1), bits.put(5, 0), bits.put(5, 0), bits.put(9, 0), bits.put(9, 'A');
             // 14 as the single position symbol must be refused.
             bits.put(4, 0), bits.put(4, 14);
         }},
        {"all zero bits: an empty code",
         [](BitWriter &bits) { bits.put(16, 1), bits.put(5, 1), bits.put(3, 0); }},
    };
    for (const Case &c : cases) {
        BitWriter bits;
        c.write(bits);
        EXPECT_THROW(decode(bits.bytes(), 100), Lh5Error) << c.name;
    }
}

// A stream that declares far more content than its bits hold must not make the decoder write
// padding without end: a few bytes past the end are the reservoir reading ahead, more is an error.
TEST(DecodeLh5, ReadingFarPastTheEndStopsWithinABound)
{
    struct Case {
        const char *name;
        std::function<void(BitWriter &)> write;
        qint64 declared;
    };
    const Case cases[] = {
        {"empty stream declaring 200 MiB", [](BitWriter &) {}, qint64(200) << 20},
        {"empty stream declaring 70000 bytes", [](BitWriter &) {}, 70000},
        {"one block of 'A', then the stream ends but the size goes on",
         [](BitWriter &bits) {
             bits.put(16, 100);
             bits.put(5, 0), bits.put(5, 0), bits.put(9, 0), bits.put(9, 'A'), bits.put(4, 0), bits.put(4, 0);
         },
         qint64(1) << 30},
    };
    for (const Case &c : cases) {
        BitWriter bits;
        c.write(bits);
        // Four bytes for the size field come first, then the bits. The declared size is then
        // written into those bytes in little-endian order.
        QByteArray file = QByteArray(4, '\0') + bits.bytes();
        qToLittleEndian<qint32>(qint32(c.declared), file.data());
        QBuffer source(&file);
        source.open(QIODevice::ReadOnly);
        QByteArray output;
        QBuffer dest(&output);
        dest.open(QIODevice::WriteOnly);
        EXPECT_THROW(DecodeLh5(source, dest), Lh5Error) << c.name;
        // At most one block of symbols that consume no bits, plus the chunk in progress.
        EXPECT_LE(output.size(), 65536 + 8192) << c.name;
    }
}

TEST(DecodeLh5, StreamsOfAnotherArchiverDecodeExactly)
{
    // Without the archiver on PATH the test fails with an install hint instead of passing
    // silently.
    const QString jlha = QStandardPaths::findExecutable(QStringLiteral("jlha"));
    ASSERT_FALSE(jlha.isEmpty())
        << "jlha (Debian package jlha-utils) is needed; scripts/setup.sh installs it";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Every input comes from one generator seeded with 42, so the inputs are the same on every
    // run.
    QRandomGenerator random(42);
    auto randomBytes = [&](qsizetype size) {
        QByteArray out(size, Qt::Uninitialized);
        for (char &c : out)
            c = char(random.bounded(256));
        return out;
    };
    QByteArray text;
    while (text.size() < 70000)
        text += "Shortcut " + QByteArray::number(random.bounded(100)) + " on desk Work; caption label\r\n";
    QByteArray program = randomBytes(3000);
    // Each round appends a 280-byte piece copied from earlier in the buffer plus up to 49 random
    // bytes. The start lies below size - 300, so the piece always fits.
    for (int i = 0; i < 40; ++i)
        program +=
            program.mid(random.bounded(int(program.size()) - 300), 280) + randomBytes(random.bounded(50));
    struct Input {
        const char *name;
        QByteArray data;
    };
    const Input inputs[] = {
        {"text", text},
        {"random", randomBytes(20000)},
        {"zeros", QByteArray(100000, '\0')},
        {"repeats", program},
        {"window", randomBytes(8192) + randomBytes(8192).left(100) + program.left(8192)},
        {"tiny", "ab"},
    };
    for (const Input &input : inputs) {
        const QString name = QString::fromLatin1(input.name);
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(input.data);
        file.close();
        QProcess archiver;
        archiver.setWorkingDirectory(dir.path());
        // The archive is written into the temporary directory, the working directory, under the
        // input's name plus ".lzh".
        archiver.start(jlha, {QStringLiteral("ao52q"), name + QStringLiteral(".lzh"), name});
        ASSERT_TRUE(archiver.waitForFinished(60000));
        ASSERT_EQ(archiver.exitCode(), 0) << archiver.readAllStandardError().toStdString();
        QFile archive(dir.filePath(name + QStringLiteral(".lzh")));
        ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
        // The result is tested as a boolean before its fields are read, so an archive that cannot
        // be parsed fails here.
        const auto member = test::readFirstLzhMember(archive.readAll());
        ASSERT_TRUE(member) << input.name;
        if (member->method != "-lh5-") {
            // The archiver stores data it cannot shrink; there is no -lh5- stream to check.
            EXPECT_EQ(member->method, QByteArray("-lh0-")) << input.name;
            continue;
        }
        // Both the buffer decode and the trickling decode must reproduce the input exactly when
        // asked for originalSize bytes.
        EXPECT_EQ(decode(member->compressed, member->originalSize), input.data) << input.name;
        EXPECT_EQ(decodeTrickling(member->compressed, member->originalSize), input.data) << input.name;
    }
}
