#include "updater/package/crc32.h"

#include "updater/package/ioerror.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVRIN_CRC_FOLDING 1
#endif

namespace tavrin {

namespace {

constexpr quint32 Polynomial = 0xEDB88320u; // reflected

// Table for the byte-wise update: the new register is the old one shifted right by 8 bits,
// xor the entry selected by the low byte of (old register xor input byte).
constexpr std::array<quint32, 256> makeTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? Polynomial ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> Table = makeTable();

// `reg` is the CRC register (not complemented).
quint32 updateBytewise(quint32 reg, const quint8 *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        reg = Table[(reg ^ data[i]) & 0xFF] ^ (reg >> 8);
    return reg;
}

#ifdef TAVRIN_CRC_FOLDING

// Carry-less multiplication folding (the method of Intel's "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ"): four 128-bit lanes fold 64 bytes per round, then fold into one
// lane and reduce to 32 bits by Barrett reduction. Constants for the reflected polynomial
// 0x1DB710641: for a fold over D bits, the bit-reversed x^(D+32) mod P and x^(D-32) mod P, each
// shifted left by one; k1k2 folds over 512 bits, k3k4 over 128.
alignas(16) constexpr quint64 k1k2[] = {0x0154442bd4ull, 0x01c6e41596ull};
alignas(16) constexpr quint64 k3k4[] = {0x01751997d0ull, 0x00ccaa009eull};

// Folds the four lanes x1..x4 (the 64 bytes before `data`, the register already added) over the
// rest and returns the register. `size` must be a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) quint32 foldLanes(__m128i x1, __m128i x2, __m128i x3, __m128i x4,
                                                           const quint8 *data, qsizetype size)
{
    alignas(16) static const quint64 k5k0[] = {0x0163cd6124ull, 0x0000000000ull};
    alignas(16) static const quint64 poly[] = {0x01db710641ull, 0x01f7011641ull};

    auto load = [](const quint8 *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i *>(k1k2));
    while (size >= 64) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        const __m128i x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
        const __m128i x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
        const __m128i x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
        x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
        x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), load(data + 0x00));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), load(data + 0x10));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), load(data + 0x20));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), load(data + 0x30));
        data += 64;
        size -= 64;
    }

    // Fold the four lanes into one.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i *>(k3k4));
    for (const __m128i next : {x2, x3, x4}) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, next), x5);
    }
    while (size >= 16) {
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, load(data)), x5);
        data += 16;
        size -= 16;
    }

    // 128 bits to 64, then Barrett reduction to 32.
    __m128i x2r = _mm_clmulepi64_si128(x1, x0, 0x10);
    const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2r);
    x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(k5k0));
    x2r = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mask32);
    x1 = _mm_clmulepi64_si128(x1, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2r);
    x0 = _mm_load_si128(reinterpret_cast<const __m128i *>(poly));
    x2r = _mm_and_si128(x1, mask32);
    x2r = _mm_clmulepi64_si128(x2r, x0, 0x10);
    x2r = _mm_and_si128(x2r, mask32);
    x2r = _mm_clmulepi64_si128(x2r, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2r);
    return quint32(_mm_extract_epi32(x1, 1));
}

// Needs at least 64 bytes; `size` must be a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) quint32 updateFolding(quint32 reg, const quint8 *data,
                                                               qsizetype size)
{
    auto load = [](const quint8 *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    const __m128i x1 = _mm_xor_si128(load(data + 0x00), _mm_cvtsi32_si128(int(reg)));
    return foldLanes(x1, load(data + 0x10), load(data + 0x20), load(data + 0x30), data + 64, size - 64);
}

#define TAVRIN_WIDE_TARGET __attribute__((target("pclmul,sse4.1,avx512f,avx512vl,vpclmulqdq")))

TAVRIN_WIDE_TARGET inline __m512i loadWide(const quint8 *p)
{
    return _mm512_loadu_si512(p);
}

// One fold of four lanes: their low halves times the first constant of their lane in `k`, their
// high halves times the second, and `next` added (0x96: three-way exclusive or).
TAVRIN_WIDE_TARGET inline __m512i foldWide(__m512i z, __m512i k, __m512i next)
{
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(z, k, 0x00),
                                     _mm512_clmulepi64_epi128(z, k, 0x11), next, 0x96);
}

// The same with 512-bit registers, where the processor has them: four registers of four lanes
// fold 256 bytes per round (over 2,048 bits), then fold into one register (over 512 bits), whose
// four lanes go on as above. Needs at least 256 bytes; `size` must be a multiple of 16.
TAVRIN_WIDE_TARGET quint32 updateWideFolding(quint32 reg, const quint8 *data, qsizetype size)
{
    // Each pair of constants once per lane.
    alignas(64) static constexpr quint64 k2048[] = {0x011542778aull, 0x01322d1430ull, 0x011542778aull,
                                                    0x01322d1430ull, 0x011542778aull, 0x01322d1430ull,
                                                    0x011542778aull, 0x01322d1430ull};
    alignas(64) static constexpr quint64 k512[] = {k1k2[0], k1k2[1], k1k2[0], k1k2[1],
                                                   k1k2[0], k1k2[1], k1k2[0], k1k2[1]};
    const __m512i fold2048 = _mm512_load_si512(k2048);
    const __m512i fold512 = _mm512_load_si512(k512);
    __m512i z1 = _mm512_xor_si512(loadWide(data), _mm512_zextsi128_si512(_mm_cvtsi32_si128(int(reg))));
    __m512i z2 = loadWide(data + 0x40);
    __m512i z3 = loadWide(data + 0x80);
    __m512i z4 = loadWide(data + 0xC0);
    data += 256;
    size -= 256;
    while (size >= 256) {
        z1 = foldWide(z1, fold2048, loadWide(data));
        z2 = foldWide(z2, fold2048, loadWide(data + 0x40));
        z3 = foldWide(z3, fold2048, loadWide(data + 0x80));
        z4 = foldWide(z4, fold2048, loadWide(data + 0xC0));
        data += 256;
        size -= 256;
    }
    z1 = foldWide(z1, fold512, z2);
    z1 = foldWide(z1, fold512, z3);
    z1 = foldWide(z1, fold512, z4);
    alignas(64) __m128i lanes[4];
    _mm512_store_si512(lanes, z1);
    return foldLanes(lanes[0], lanes[1], lanes[2], lanes[3], data, size);
}

#undef TAVRIN_WIDE_TARGET

bool foldingAvailable()
{
    static const bool available = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return available;
}

bool wideFoldingAvailable()
{
    static const bool available = foldingAvailable() && __builtin_cpu_supports("avx512f") &&
                                  __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq");
    return available;
}

#endif

} // namespace

quint32 CalcCRC32(quint32 crc, const void *data, qsizetype size)
{
    auto bytes = static_cast<const quint8 *>(data);
    quint32 reg = ~crc;
#ifdef TAVRIN_CRC_FOLDING
    if (size >= 64 && foldingAvailable()) {
        const qsizetype folded = size & ~qsizetype(15);
        reg = folded >= 256 && wideFoldingAvailable() ? updateWideFolding(reg, bytes, folded)
                                                      : updateFolding(reg, bytes, folded);
        bytes += folded;
        size -= folded;
    }
#endif
    return ~updateBytewise(reg, bytes, size);
}

quint32 StreamCRC32(QIODevice &stream)
{
    constexpr qint64 blockSize = 65520;
    const qint64 start = stream.pos();
    std::vector<char> block(blockSize);
    quint32 crc = 0;
    for (;;) {
        const qint64 got = stream.read(block.data(), blockSize);
        if (got < 0) {
            stream.seek(start);
            throw IoError(stream.errorString());
        }
        if (got == 0)
            break;
        crc = CalcCRC32(crc, block.data(), got);
    }
    stream.seek(start);
    return crc;
}

} // namespace tavrin
