#include "updater/package/lh5decoder.h"

#include "updater/package/ioerror.h"
#include "updater/package/lh5format.h"
#include "updater/package/streamio.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace tavrin {

namespace {

using namespace lh5;

constexpr int InputBufferSize = 8192;
constexpr int CharTableBits = 12;
constexpr int SmallTableBits = 8;
constexpr int TreeSize = 2 * NC - 1;
constexpr int SmallAlphabet = NT; // the larger of NT and NP: both small tables share one array

// All state of one decoding run, with fixed-size tables; every index into them is checked.
struct Lh5Decoder {
    Lh5Decoder(QIODevice &source, qint64 compressedSize) : source(source), compressedLeft(compressedSize) {}

    QIODevice &source;
    qint64 compressedLeft;
    // Zero bytes handed out after the input ran out: at most the reservoir's width, which a
    // valid stream needs when its last code ends in its last byte.
    static constexpr int MaxPaddingBytes = int(sizeof(quint64));
    int paddingBytes = 0;
    std::array<quint8, InputBufferSize> input{};
    int inputIndex = 0;

    // Bit reservoir: the next `bitCount` bits of the stream, most significant bit first, aligned
    // at bit 63. The 16-bit bit buffer of the LHA decoder is its top 16 bits.
    quint64 bits = 0;
    int bitCount = 0;

    quint16 blockLeft = 0;
    int pendingCopy = 0;
    int copySource = 0;

    std::array<quint8, WindowSize> window{};
    std::array<quint8, NC> charLength{};
    std::array<quint8, SmallAlphabet> smallLength{};
    std::array<quint16, 1 << CharTableBits> charTable{};
    std::array<quint16, 1 << SmallTableBits> smallTable{};
    std::array<quint16, TreeSize> left{};
    std::array<quint16, TreeSize> right{};

    quint8 nextByte()
    {
        if (compressedLeft <= 0) {
            // A valid stream ends within the reservoir's reach of its last byte; a decoder that
            // keeps reading zeros far beyond it is being fed a stream that declares more content
            // than it holds, and would write padding without end.
            if (++paddingBytes > MaxPaddingBytes)
                throw Lh5Error("LH5 stream reads past the end of its input");
            return 0;
        }
        --compressedLeft;
        if (inputIndex == 0)
            fillInput();
        const quint8 byte = input[inputIndex];
        inputIndex = (inputIndex + 1) % InputBufferSize;
        return byte;
    }

    // Reads up to 8192 bytes. Bytes the source does not deliver count as zero, like those past
    // its end.
    void fillInput()
    {
        const int fill = int(std::max<qint64>(0, ReadFully(source, input.data(), InputBufferSize)));
        std::fill(input.begin() + fill, input.end(), quint8(0));
    }

    void refill()
    {
        while (bitCount <= 56) {
            bits |= quint64(nextByte()) << (56 - bitCount);
            bitCount += 8;
        }
    }

    // The top n bits (n <= 32) without consuming them.
    quint32 peek(int n)
    {
        if (bitCount < n)
            refill();
        return n == 0 ? 0 : quint32(bits >> (64 - n));
    }

    void consume(int n)
    {
        if (bitCount < n)
            refill();
        bits = n == 64 ? 0 : bits << n;
        bitCount -= n;
    }

    quint32 getBits(int n)
    {
        const quint32 value = peek(n);
        consume(n);
        return value;
    }

    // Walks the tree below `node` with the bits that follow the direct lookup of `tableBits`.
    quint32 walkTree(quint32 node, int tableBits, int alphabet)
    {
        const quint32 word = peek(16);
        quint32 mask = 1u << (15 - tableBits);
        while (node >= quint32(alphabet)) {
            if (mask == 0 || node >= quint32(TreeSize))
                throw Lh5Error("LH5 code tree is malformed");
            node = (word & mask) ? right[node] : left[node];
            mask >>= 1;
        }
        return node;
    }

    quint32 decodeSmall(int alphabet)
    {
        quint32 symbol = smallTable[peek(SmallTableBits)];
        if (symbol >= quint32(alphabet))
            symbol = walkTree(symbol, SmallTableBits, alphabet);
        consume(smallLength[symbol]);
        return symbol;
    }

    void makeTable(int alphabet, const quint8 *lengths, int tableBits, quint16 *table);
    void readSmallLengths(int alphabet, int countBits, int special);
    void readCharLengths();
    void readBlockHeader();
    int decodeChar();
    int decodePosition();
    void decodeChunk(int n);
};

// Builds a lookup table of `tableBits` direct bits (plus tree nodes for longer codes) from
// canonical code lengths. Lengths that are not a complete prefix code are rejected.
void Lh5Decoder::makeTable(int alphabet, const quint8 *lengths, int tableBits, quint16 *table)
{
    std::array<quint32, MaxCodeLength + 1> count{};
    for (int i = 0; i < alphabet; ++i) {
        if (lengths[i] > MaxCodeLength)
            throw Lh5Error("LH5 code length above 16");
        ++count[lengths[i]];
    }
    std::array<quint32, MaxCodeLength + 2> start{};
    for (int len = 1; len <= MaxCodeLength; ++len)
        start[len + 1] = start[len] + (count[len] << (MaxCodeLength - len));
    if (start[MaxCodeLength + 1] != (1u << MaxCodeLength))
        throw Lh5Error("LH5 code table is not a complete prefix code");

    const int jutBits = MaxCodeLength - tableBits;
    std::array<quint32, MaxCodeLength + 1> weight{};
    for (int len = 1; len <= tableBits; ++len) {
        start[len] >>= jutBits;
        weight[len] = 1u << (tableBits - len);
    }
    for (int len = tableBits + 1; len <= MaxCodeLength; ++len)
        weight[len] = 1u << (MaxCodeLength - len);

    const quint32 tableSize = 1u << tableBits;
    for (quint32 i = start[tableBits + 1] >> jutBits; i < tableSize; ++i)
        table[i] = 0;

    quint32 avail = quint32(alphabet);
    const quint32 mask = 1u << (15 - tableBits);
    for (int symbol = 0; symbol < alphabet; ++symbol) {
        const int len = lengths[symbol];
        if (len == 0)
            continue;
        const quint32 nextCode = start[len] + weight[len];
        if (len <= tableBits) {
            for (quint32 i = start[len]; i < nextCode; ++i)
                table[i] = quint16(symbol);
        } else {
            quint32 code = start[len];
            quint16 *slot = &table[code >> jutBits];
            for (int depth = len - tableBits; depth > 0; --depth) {
                if (*slot == 0) {
                    if (avail >= quint32(TreeSize))
                        throw Lh5Error("LH5 code tree is malformed");
                    left[avail] = right[avail] = 0;
                    *slot = quint16(avail++);
                }
                if (*slot >= TreeSize)
                    throw Lh5Error("LH5 code tree is malformed");
                slot = (code & mask) ? &right[*slot] : &left[*slot];
                code <<= 1;
            }
            *slot = quint16(symbol);
        }
        start[len] = nextCode;
    }
}

// Lengths of the code-length code (special = TSpecial) or of the position code (special = 0).
void Lh5Decoder::readSmallLengths(int alphabet, int countBits, int special)
{
    const int count = int(getBits(countBits));
    if (count == 0) {
        const quint32 only = getBits(countBits);
        if (only >= quint32(alphabet))
            throw Lh5Error("LH5 code table names a symbol outside its alphabet");
        smallLength.fill(0);
        smallTable.fill(quint16(only));
        return;
    }
    if (count > alphabet)
        throw Lh5Error("LH5 code table is longer than its alphabet");
    smallLength.fill(0);
    int i = 0;
    while (i < count) {
        int len = int(peek(3));
        if (len == 7) {
            const quint32 word = peek(16);
            for (quint32 mask = 1u << 12; mask != 0 && (word & mask); mask >>= 1)
                ++len;
        }
        if (len > MaxCodeLength)
            throw Lh5Error("LH5 code length above 16");
        consume(len < 7 ? 3 : len - 3);
        smallLength[i++] = quint8(len);
        if (i == special) {
            // A 2-bit run of zero lengths; they count towards `count`.
            i += int(getBits(2));
        }
    }
    makeTable(alphabet, smallLength.data(), SmallTableBits, smallTable.data());
}

void Lh5Decoder::readCharLengths()
{
    const int count = int(getBits(CBIT));
    charLength.fill(0);
    if (count == 0) {
        const quint32 only = getBits(CBIT);
        if (only >= quint32(NC))
            throw Lh5Error("LH5 code table names a symbol outside its alphabet");
        charTable.fill(quint16(only));
        return;
    }
    if (count > NC)
        throw Lh5Error("LH5 code table is longer than its alphabet");
    int i = 0;
    while (i < count) {
        const int symbol = int(decodeSmall(NT));
        if (symbol <= 2) {
            int zeros = 1;
            if (symbol == 1)
                zeros = int(getBits(4)) + 3;
            else if (symbol == 2)
                zeros = int(getBits(CBIT)) + 20;
            i += zeros; // the lengths are zero already; a run past the end changes nothing
        } else {
            charLength[i++] = quint8(symbol - 2);
        }
    }
    makeTable(NC, charLength.data(), CharTableBits, charTable.data());
}

void Lh5Decoder::readBlockHeader()
{
    blockLeft = quint16(getBits(16));
    readSmallLengths(NT, TBIT, TSpecial);
    readCharLengths();
    readSmallLengths(NP, PBIT, 0);
}

int Lh5Decoder::decodeChar()
{
    if (blockLeft == 0)
        readBlockHeader();
    --blockLeft; // a count of 0 read from the stream stands for 65536 symbols
    quint32 symbol = charTable[peek(CharTableBits)];
    if (symbol >= quint32(NC))
        symbol = walkTree(symbol, CharTableBits, NC);
    consume(charLength[symbol]);
    return int(symbol);
}

int Lh5Decoder::decodePosition()
{
    const int code = int(decodeSmall(NP));
    if (code == 0)
        return 0;
    return (1 << (code - 1)) + int(getBits(code - 1));
}

// Decodes n (1..8192) bytes into the window from its start. A copy that does not fit carries
// over to the next call; its source reaches back into what the window still holds.
void Lh5Decoder::decodeChunk(int n)
{
    int out = 0;
    for (;;) {
        while (pendingCopy > 0) {
            window[out] = window[copySource];
            copySource = (copySource + 1) & WindowMask;
            --pendingCopy;
            if (++out == n)
                return;
        }
        const int symbol = decodeChar();
        if (symbol <= 255) {
            window[out] = quint8(symbol);
            if (++out == n)
                return;
        } else {
            pendingCopy = symbol - (256 - MinMatch);
            copySource = (out - decodePosition() - 1) & WindowMask;
        }
    }
}

} // namespace

void DecodeLh5(QIODevice &source, QIODevice &dest, qint64 decompressedSize)
{
    const qint64 compressedSize = std::max<qint64>(0, source.size() - source.pos());
    auto decoder = std::make_unique<Lh5Decoder>(source, compressedSize);
    qint64 remaining = decompressedSize;
    while (remaining > 0) {
        const int n = int(std::min<qint64>(remaining, WindowSize));
        decoder->decodeChunk(n);
        if (!WriteFully(dest, decoder->window.data(), n))
            throw IoError(dest.errorString());
        remaining -= n;
    }
}

void DecodeLh5(QIODevice &source, QIODevice &dest)
{
    char field[4];
    if (ReadFully(source, field, 4) != 4)
        throw Lh5Error("LH5 stream lacks its decompressed size");
    DecodeLh5(source, dest, qFromLittleEndian<qint32>(field));
}

} // namespace tavrin
