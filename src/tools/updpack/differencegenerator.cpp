#include "tools/updpack/differencegenerator.h"

#include "updater/package/crc32.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace tavrin {

namespace {

// How the generator works
//
// The difference stream consumes the old file front to back in blocks; a patched block copies
// only from its own old block (at most blockLimit bytes), and its new block is at most blockLimit
// bytes too. The generator therefore walks the new file once, keeping a window of the old file
// that starts where the current block's old block starts:
// - At each new position it first tries the alignment of the previous copy (after a changed
//   byte the old file usually goes on where it left off), then every earlier position of the
//   same 8 bytes inside the window (a hash chain over the window), and takes the longest match,
//   the one nearest the expected old position among equally long ones.
// - A block ends where a copy reaches the end of the window or of the new block; the copy is cut
//   there and the next block's old block starts exactly where the copy goes on, so insertions and
//   deletions shift the block boundaries with them.
// - A long copy that would start inside a block opens a block of its own instead. The package is
//   LH5-compressed as a whole, and a copy at the start of a block has OldPos equal to NewPos in
//   every command, at the positions 1, 65536, 131071, ... of every such block: its commands repeat
//   the previous block's table byte for byte and cost LH5 a few bytes per 2 MiB. After an
//   insertion inside a block every later command of that block is shifted and costs several
//   bytes; a block header (21 bytes, 8 of them CRCs) costs less once the copy spans three
//   commands.
// - Blocks hold at most a whole number of full commands (32 x 65,535 bytes of the 2 MiB), so a
//   block that is one copy needs no short last command.
// - When nothing in the window matches but the old file goes on far ahead (a stretch of it was
//   removed), and the bytes after the match keep that alignment too, the block ends, blocks that
//   only consume old bytes skip to there, and a new window begins.
// - Each block is written patched or stored, whichever is smaller.

constexpr int SeedLength = 8;             // bytes hashed to find candidate matches
constexpr qint64 MinCopy = 12;            // a copy command costs 10 bytes; shorter copies do not pay
constexpr qint64 MaxCopyCommand = 0xFFFF; // CopyLen is 16 bits
constexpr qint64 LongCopy = 3 * MaxCopyCommand; // a copy this long inside a block opens a new one
constexpr qint64 LongCopyLossShare = 1024;       // unless more than 1/1024 of it would be lost
constexpr qint64 SearchChainsBelow = 64;  // an aligned match this long is taken without a search
constexpr int MaxChainSteps = 256;        // candidates examined per position
constexpr qint64 GoodEnough = 8192;       // a candidate this long ends the search
constexpr qint64 JumpMinimum = 64;        // a match beyond the window must be this long
constexpr int JumpProbes = 16;            // later positions checked before leaving the window
constexpr qint64 JumpProbeStep = 512;

constexpr qint64 PatchedHeader = 4 + 1 + 4 + 4 + 4 + 4;
constexpr qint64 StoredHeader = 4 + 1 + 4 + 4;

struct Copy {
    qint64 newStart; // positions in the whole files
    qint64 oldStart;
    qint64 length;
};

template <typename T> void append(QByteArray &out, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    out.append(raw, sizeof(T));
}

quint64 seedAt(const quint8 *p)
{
    quint64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int bitsFor(qint64 size, int most)
{
    int bits = 8;
    while ((qint64(1) << bits) < size && bits < most)
        ++bits;
    return bits;
}

size_t hashSeed(quint64 v, int shift) { return size_t((v * 0x9E3779B97F4A7C15ull) >> shift); }

// Every position of the old file inside the sliding window, chained by the hash of its 8 bytes,
// newest first. Positions are added as the window's end moves forward; the chain of a position
// lives in a ring as large as the window, so an entry below the window's start ends a walk before
// its slot can have been reused.
class WindowChains {
public:
    WindowChains(const quint8 *old, qint64 oldSize, qint64 window) : m_old(old), m_oldSize(oldSize)
    {
        const int bits = bitsFor(window * 2, 22);
        m_shift = 64 - bits;
        m_head.assign(size_t(1) << bits, -1);
        const int ringBits = bitsFor(window, 31);
        m_ring.assign(size_t(1) << ringBits, -1);
        m_mask = (qint64(1) << ringBits) - 1;
    }

    // Adds every position whose 8 bytes lie below `end`, starting at `from` at the earliest.
    void extendTo(qint64 from, qint64 end)
    {
        const qint64 last = std::min(end, m_oldSize) - SeedLength; // last position to add
        qint64 p = std::max(m_added, from);
        for (; p <= last; ++p) {
            qint64 &head = m_head[hashSeed(seedAt(m_old + p), m_shift)];
            m_ring[size_t(p & m_mask)] = head;
            head = p;
        }
        m_added = std::max(m_added, p);
    }

    qint64 first(const quint8 *seed) const { return m_head[hashSeed(seedAt(seed), m_shift)]; }
    qint64 next(qint64 pos) const { return m_ring[size_t(pos & m_mask)]; }

private:
    const quint8 *m_old;
    qint64 m_oldSize;
    int m_shift = 0;
    qint64 m_mask = 0;
    qint64 m_added = 0;
    std::vector<qint64> m_head;
    std::vector<qint64> m_ring;
};

// The whole old file: for each hash of 8 bytes, the last position where they start. Used only to
// notice that the new file goes on beyond the window.
class FarIndex {
public:
    FarIndex(const quint8 *old, qint64 size) : m_old(old)
    {
        const int bits = bitsFor(size, 23);
        m_shift = 64 - bits;
        m_table.assign(size_t(1) << bits, -1);
        for (qint64 i = 0; i + SeedLength <= size; ++i)
            m_table[hashSeed(seedAt(old + i), m_shift)] = i;
    }

    qint64 find(const quint8 *seed) const
    {
        const quint64 v = seedAt(seed);
        const qint64 pos = m_table[hashSeed(v, m_shift)];
        if (pos < 0 || seedAt(m_old + pos) != v)
            return -1;
        return pos;
    }

private:
    const quint8 *m_old;
    int m_shift = 0;
    std::vector<qint64> m_table;
};

void appendStored(QByteArray &out, qint64 oldLen, const quint8 *data, qint64 size)
{
    append(out, qint32(oldLen));
    out.append(char(diff::StoredBlock));
    append(out, qint32(size));
    append(out, CalcCRC32(data, size));
    out.append(reinterpret_cast<const char *>(data), size);
}

// A patched block's copies, positions relative to the block.
qint64 commandCount(const std::vector<Copy> &copies, qint64 newLen)
{
    qint64 commands = 0, at = 0;
    for (const Copy &copy : copies) {
        commands += (copy.length + MaxCopyCommand - 1) / MaxCopyCommand;
        at = copy.newStart + copy.length;
    }
    return commands + (at < newLen ? 1 : 0);
}

void appendPatched(QByteArray &out, const quint8 *old, qint64 oldLen, const quint8 *neu, qint64 newLen,
                   const std::vector<Copy> &copies)
{
    QByteArray pool;
    QByteArray table;
    qint64 at = 0;
    for (const Copy &copy : copies) {
        pool.append(reinterpret_cast<const char *>(neu + at), copy.newStart - at);
        qint64 done = 0;
        while (done < copy.length) {
            const qint64 piece = std::min(MaxCopyCommand, copy.length - done);
            append(table, quint16(piece));
            append(table, qint32(copy.oldStart + done + 1));
            append(table, qint32(copy.newStart + done + 1));
            done += piece;
        }
        at = copy.newStart + copy.length;
    }
    if (at < newLen) {
        // Inserted bytes at the end are reached by a copy of length 0 just past the block.
        pool.append(reinterpret_cast<const char *>(neu + at), newLen - at);
        append(table, quint16(0));
        append(table, qint32(1));
        append(table, qint32(newLen + 1));
    }
    append(out, qint32(oldLen));
    out.append(char(diff::PatchedBlock));
    append(out, CalcCRC32(neu, newLen));
    append(out, CalcCRC32(old, oldLen));
    append(out, qint32(pool.size()));
    append(out, qint32(table.size()));
    out.append(pool);
    out.append(table);
}

// The largest block size not above `limit` that full copy commands fill exactly (for limits of at
// least one command).
qint64 commandMultiple(qint64 limit)
{
    return limit >= MaxCopyCommand ? limit / MaxCopyCommand * MaxCopyCommand : limit;
}

class Generator {
public:
    Generator(QByteArrayView oldData, QByteArrayView newData, qint64 blockLimit)
        : m_old(reinterpret_cast<const quint8 *>(oldData.data())),
          m_new(reinterpret_cast<const quint8 *>(newData.data())), m_oldSize(oldData.size()),
          m_newSize(newData.size()), m_limit(commandMultiple(blockLimit)), m_chains(m_old, m_oldSize, std::min(blockLimit, std::max<qint64>(m_oldSize, 1))),
          m_far(m_old, m_oldSize)
    {
    }

    QByteArray run()
    {
        m_chains.extendTo(0, windowEnd());
        qint64 j = 0;
        while (j < m_newSize) {
            if (j >= m_newBlock + m_limit) {
                closeBlock(j, settledOldEnd());
                continue;
            }
            Copy best{j, 0, 0};
            Copy far{j, 0, 0};
            if (j + SeedLength <= m_newSize)
                search(j, best, far);
            if (best.length < MinCopy && far.length > 0) {
                // The new file goes on beyond the window: end the block here, skip the old
                // bytes up to the match, and open the next window there.
                closeBlock(far.newStart, std::min(windowEnd(), far.oldStart));
                skipTo(far.oldStart);
                continue;
            }
            if (best.length < MinCopy) {
                ++j;
                continue;
            }
            if (best.length >= LongCopy && best.newStart > m_newBlock &&
                lostBelow(best.oldStart) * LongCopyLossShare <= best.length) {
                // Close the block before the copy; the search finds it again at the new
                // block's start, where it takes the aligned place first. (Copies of the block
                // that take old bytes beyond that point lose them and insert them instead;
                // only a few may be lost.)
                closeBlock(best.newStart, best.oldStart);
                m_delta = best.oldStart - best.newStart;
                j = best.newStart;
                continue;
            }
            // A copy never runs past the new block; the rest is found again in the next block.
            best.length = std::min(best.length, m_newBlock + m_limit - best.newStart);
            m_block.push_back(best);
            m_delta = best.oldStart - best.newStart;
            j = m_covered = best.newStart + best.length;
            const qint64 oldEnd = best.oldStart + best.length;
            if (j >= m_newBlock + m_limit || (oldEnd >= windowEnd() && windowEnd() < m_oldSize))
                closeBlock(j, oldEnd);
        }
        // The last block may take the rest of the window: its copies need no more than that.
        if (m_newBlock < m_newSize)
            closeBlock(m_newSize, windowEnd());
        append(m_out, qint32(0)); // the end block: a stored block without data
        m_out.append(char(diff::StoredBlock));
        append(m_out, qint32(0));
        return m_out;
    }

private:
    // The copied bytes that closing the block with its old block ending at `oldEnd` would turn
    // into inserted ones.
    qint64 lostBelow(qint64 oldEnd) const
    {
        qint64 lost = 0;
        for (const Copy &c : m_block) {
            const qint64 kept = std::clamp(oldEnd - c.oldStart, qint64(0), c.length);
            lost += kept < MinCopy ? c.length : c.length - kept;
        }
        return lost;
    }

    qint64 windowEnd() const { return std::min(m_oldBlock + m_limit, m_oldSize); }

    // The longest match of new[j..] at old position o (their first 8 bytes equal), reaching back
    // no further than the bytes already covered and the window's start.
    Copy extend(qint64 j, qint64 o, qint64 oldLimit) const
    {
        qint64 start = j, oldStart = o;
        while (start > m_covered && oldStart > m_oldBlock && m_new[start - 1] == m_old[oldStart - 1])
            --start, --oldStart;
        const qint64 room = std::min(m_newSize - j, oldLimit - o);
        qint64 n = 0;
        while (n < room && m_new[j + n] == m_old[o + n])
            ++n;
        return {start, oldStart, j + n - start};
    }

    // Candidates at new position j: `best` inside the window, `far` beyond it (only when nothing
    // in the window matches and the match is confirmed by later bytes).
    void search(qint64 j, Copy &best, Copy &far)
    {
        const qint64 end = windowEnd();
        const qint64 expected = j + m_delta;
        if (expected >= m_oldBlock && expected + SeedLength <= end &&
            std::memcmp(m_old + expected, m_new + j, SeedLength) == 0)
            best = extend(j, expected, end);
        if (best.length < SearchChainsBelow) {
            const quint64 seed = seedAt(m_new + j);
            int steps = 0;
            for (qint64 o = m_chains.first(m_new + j); o >= m_oldBlock && steps < MaxChainSteps;
                 o = m_chains.next(o), ++steps) {
                if (o == expected || o + SeedLength > end || seedAt(m_old + o) != seed)
                    continue;
                // The candidate must at least reach one byte past the best so far.
                const qint64 reach = best.newStart + best.length - j;
                if (best.length > 0 && (reach >= end - o || reach >= m_newSize - j ||
                                        m_old[o + reach] != m_new[j + reach]))
                    continue;
                const Copy c = extend(j, o, end);
                if (c.length > best.length ||
                    (c.length == best.length &&
                     std::abs(c.oldStart - c.newStart - m_delta) < std::abs(best.oldStart - best.newStart - m_delta)))
                    best = c;
                if (best.length >= GoodEnough)
                    break;
            }
        }
        if (best.length >= MinCopy)
            return;
        const qint64 o = m_far.find(m_new + j);
        if (o < end)
            return;
        const Copy c = extend(j, o, m_oldSize);
        if (c.length >= JumpMinimum && confirmed(c))
            far = c;
    }

    // Whether the new file keeps the alignment of `c` after it: a chance match of repeated
    // content is followed by other bytes, a removed old stretch by more of the same alignment.
    bool confirmed(const Copy &c) const
    {
        const qint64 delta = c.oldStart - c.newStart;
        const qint64 after = c.newStart + c.length;
        if (after >= m_newSize || c.oldStart + c.length >= m_oldSize || c.length >= 4 * JumpProbeStep * JumpProbes)
            return true;
        int tried = 0, agreed = 0;
        for (int i = 1; i <= JumpProbes; ++i) {
            const qint64 p = after + i * JumpProbeStep;
            if (p + SeedLength > m_newSize || p + delta + SeedLength > m_oldSize)
                break;
            ++tried;
            agreed += std::memcmp(m_new + p, m_old + p + delta, SeedLength) == 0;
        }
        return tried == 0 || agreed * 2 >= tried;
    }

    // The old end of a block that fills up between copies: just past its longest copy or its last
    // one, whichever lies further on (both follow the old file as the new one goes on).
    qint64 settledOldEnd() const
    {
        qint64 end = m_oldBlock;
        qint64 longest = 0;
        for (const Copy &c : m_block) {
            if (c.length >= longest) {
                longest = c.length;
                end = std::max(end, c.oldStart + c.length);
            }
        }
        if (!m_block.empty())
            end = std::max(end, m_block.back().oldStart + m_block.back().length);
        return end;
    }

    // Writes the block of new bytes [m_newBlock, newEnd) against old bytes [m_oldBlock, oldEnd);
    // copies reaching past oldEnd are shortened or dropped (their bytes are inserted instead).
    void closeBlock(qint64 newEnd, qint64 oldEnd)
    {
        oldEnd = std::clamp(oldEnd, m_oldBlock, windowEnd());
        const qint64 newLen = newEnd - m_newBlock;
        const qint64 oldLen = oldEnd - m_oldBlock;
        if (newLen == 0 && oldLen == 0) {
            m_block.clear();
            return;
        }
        std::vector<Copy> copies;
        qint64 copied = 0;
        for (const Copy &c : m_block) {
            const qint64 length = std::min(c.length, oldEnd - c.oldStart);
            if (length < MinCopy)
                continue;
            copies.push_back({c.newStart - m_newBlock, c.oldStart - m_oldBlock, length});
            copied += length;
        }
        const qint64 patched = PatchedHeader + (newLen - copied) + commandCount(copies, newLen) * diff::CommandSize;
        const qint64 stored = StoredHeader + newLen;
        if (newLen == 0 || patched < stored)
            appendPatched(m_out, m_old + m_oldBlock, oldLen, m_new + m_newBlock, newLen, copies);
        else
            appendStored(m_out, oldLen, m_new + m_newBlock, newLen);
        m_block.clear();
        m_oldBlock = oldEnd;
        m_newBlock = m_covered = newEnd;
        m_chains.extendTo(m_oldBlock, windowEnd());
    }

    // Consumes old bytes up to `oldPos` with blocks that produce nothing.
    void skipTo(qint64 oldPos)
    {
        while (m_oldBlock < oldPos) {
            const qint64 len = std::min(m_limit, oldPos - m_oldBlock);
            appendPatched(m_out, m_old + m_oldBlock, len, m_new, 0, {});
            m_oldBlock += len;
        }
        m_chains.extendTo(m_oldBlock, windowEnd());
        m_delta = oldPos - m_newBlock;
    }

    const quint8 *m_old;
    const quint8 *m_new;
    qint64 m_oldSize;
    qint64 m_newSize;
    qint64 m_limit;
    WindowChains m_chains;
    FarIndex m_far;
    QByteArray m_out;
    qint64 m_oldBlock = 0; // start of the current block in the old file
    qint64 m_newBlock = 0; // and in the new file
    qint64 m_covered = 0;  // new bytes up to here are decided
    qint64 m_delta = 0;    // old position minus new position of the last copy
    std::vector<Copy> m_block;
};

} // namespace

QByteArray MakeDifferences(QByteArrayView oldData, QByteArrayView newData, qint64 blockLimit)
{
    blockLimit = std::clamp<qint64>(blockLimit, 64, DifferenceBufferSize);
    return Generator(oldData, newData, blockLimit).run();
}

} // namespace tavrin
