#include "tools/updpack/differencegenerator.h"

#include "updater/package/crc32.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace tavrin {

namespace {

constexpr int SeedLength = 8; // bytes hashed to find candidate matches
constexpr int MinCopy = 16;   // a copy command costs 10 bytes; shorter copies do not pay
constexpr qint64 MaxCopyCommand = 0xFFFF;
constexpr qint64 FarCopy = 64;        // a match away from the current alignment must be this long
constexpr qint64 JumpEvidence = 4096; // matched bytes that justify moving the old block ahead

struct Copy {
    qint64 newStart; // offsets inside the block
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

// Index of the old file: for each hash of 8 bytes, the last position where they start.
class OldIndex {
public:
    OldIndex(const quint8 *old, qint64 size) : m_old(old)
    {
        int bits = 10;
        while ((qint64(1) << bits) < size && bits < 24)
            ++bits;
        m_shift = 64 - bits;
        m_table.assign(size_t(1) << bits, -1);
        for (qint64 i = 0; i + SeedLength <= size; ++i)
            m_table[slot(seedAt(old + i))] = qint32(i);
    }

    qint64 find(const quint8 *seed) const
    {
        const quint64 v = seedAt(seed);
        const qint32 pos = m_table[slot(v)];
        if (pos < 0 || seedAt(m_old + pos) != v)
            return -1;
        return pos;
    }

private:
    size_t slot(quint64 v) const { return size_t((v * 0x9E3779B97F4A7C15ull) >> m_shift); }

    const quint8 *m_old;
    int m_shift = 0;
    std::vector<qint32> m_table;
};

// The longest stretch around new[j] == old[o] (8 bytes known equal), not reaching back before
// `covered` in the new file.
Copy extend(const quint8 *old, qint64 oldSize, const quint8 *neu, qint64 newSize, qint64 j, qint64 o,
            qint64 covered)
{
    qint64 start = j, oldStart = o;
    while (start > covered && oldStart > 0 && neu[start - 1] == old[oldStart - 1])
        --start, --oldStart;
    qint64 end = j + SeedLength, oldEnd = o + SeedLength;
    while (end < newSize && oldEnd < oldSize && neu[end] == old[oldEnd])
        ++end, ++oldEnd;
    return {start, oldStart, end - start};
}

// Matches of the whole new file against the whole old file, in new order, none overlapping.
// The stretch that continues the previous copy's alignment is tried first: after a changed
// byte or an insertion the old file usually goes on where it left off.
std::vector<Copy> findCopies(const quint8 *old, qint64 oldSize, const quint8 *neu, qint64 newSize)
{
    std::vector<Copy> copies;
    if (oldSize < SeedLength || newSize < SeedLength)
        return copies;
    const OldIndex index(old, oldSize);
    qint64 covered = 0;
    qint64 delta = 0; // old position minus new position of the last copy
    qint64 j = 0;
    while (j + SeedLength <= newSize) {
        Copy best{0, 0, 0};
        const qint64 aligned = j + delta;
        if (aligned >= 0 && aligned + SeedLength <= oldSize &&
            std::memcmp(old + aligned, neu + j, SeedLength) == 0)
            best = extend(old, oldSize, neu, newSize, j, aligned, covered);
        if (best.length < FarCopy) {
            const qint64 o = index.find(neu + j);
            if (o >= 0 && o != aligned) {
                const Copy other = extend(old, oldSize, neu, newSize, j, o, covered);
                // Repeated content matches in many places; leave the alignment only for a
                // match long enough to be the real continuation.
                if (other.length > best.length && (best.length < MinCopy ? other.length >= FarCopy : true))
                    best = other;
            }
        }
        if (best.length >= MinCopy) {
            copies.push_back(best);
            covered = best.newStart + best.length;
            delta = best.oldStart - best.newStart;
            j = covered;
        } else {
            ++j;
        }
    }
    return copies;
}

void appendStored(QByteArray &out, qint64 oldLen, const quint8 *data, qint64 size)
{
    append(out, qint32(oldLen));
    out.append(char(diff::StoredBlock));
    append(out, qint32(size));
    append(out, CalcCRC32(data, size));
    out.append(reinterpret_cast<const char *>(data), size);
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

// Whether the copies from `first` on show that the new file really goes on far ahead in the old
// file (an old stretch was removed), rather than matching repeated content by chance: enough
// of the following copies keep about the same alignment.
bool worthJumping(const std::vector<Copy> &copies, size_t first, qint64 blockLimit)
{
    const qint64 alignment = copies[first].oldStart - copies[first].newStart;
    const qint64 tolerance = std::max<qint64>(MinCopy, blockLimit / 16);
    const qint64 needed = std::min(JumpEvidence, blockLimit / 2);
    const qint64 horizon = copies[first].newStart + blockLimit;
    qint64 evidence = 0, examined = 0;
    size_t i = first;
    for (; i < copies.size() && evidence < needed && copies[i].newStart < horizon; ++i) {
        examined += copies[i].length;
        if (std::abs(copies[i].oldStart - copies[i].newStart - alignment) <= tolerance)
            evidence += copies[i].length;
    }
    // Near the end of the file there may be little left to show: all of it must agree then.
    return evidence >= needed || (i == copies.size() && evidence == examined);
}

} // namespace

QByteArray MakeDifferences(QByteArrayView oldData, QByteArrayView newData, qint64 blockLimit)
{
    blockLimit = std::clamp<qint64>(blockLimit, 64, DifferenceBufferSize);
    const auto *old = reinterpret_cast<const quint8 *>(oldData.data());
    const auto *neu = reinterpret_cast<const quint8 *>(newData.data());
    const qint64 oldSize = oldData.size();
    const qint64 newSize = newData.size();
    const std::vector<Copy> copies = findCopies(old, oldSize, neu, newSize);

    // Cut the new file into blocks of at most blockLimit bytes, each with an old block of at most
    // blockLimit bytes that holds the old side of its copies. The old file is consumed in order,
    // so a copy whose old side lies behind the current old block is dropped (its bytes are
    // inserted instead), and one too far ahead ends the block.
    QByteArray out;
    qint64 oldPos = 0, newPos = 0;
    size_t next = 0;
    Copy pending{0, 0, 0}; // the rest of a copy split at a block's end
    bool hasPending = false;
    while (newPos < newSize || hasPending) {
        std::vector<Copy> block;
        qint64 newEnd = std::min(newSize, newPos + blockLimit);
        qint64 oldUsed = oldPos;
        qint64 oldWanted = -1; // where the next block would like its old block to start
        for (;;) {
            Copy copy;
            if (hasPending) {
                copy = pending;
            } else if (next < copies.size()) {
                copy = copies[next];
            } else {
                break;
            }
            if (copy.newStart >= newEnd)
                break;
            if (copy.oldStart < oldPos) {
                hasPending ? void(hasPending = false) : void(++next);
                continue;
            }
            const qint64 fitsInOld = oldPos + blockLimit - copy.oldStart;
            if (fitsInOld < MinCopy) {
                if (!hasPending && !worthJumping(copies, next, blockLimit)) {
                    ++next; // a chance match far ahead: its bytes are inserted instead
                    continue;
                }
                // The new file goes on far ahead in the old one: end the block here and let
                // the next old block start there.
                newEnd = copy.newStart;
                oldWanted = copy.oldStart;
                break;
            }
            hasPending ? void(hasPending = false) : void(++next);
            const qint64 take = std::min({copy.length, newEnd - copy.newStart, fitsInOld});
            if (take >= MinCopy) {
                block.push_back({copy.newStart - newPos, copy.oldStart - oldPos, take});
                oldUsed = std::max(oldUsed, copy.oldStart + take);
            }
            if (take < copy.length) {
                // The copy runs past this block (new or old side): the rest opens the next one.
                pending = {copy.newStart + take, copy.oldStart + take, copy.length - take};
                hasPending = pending.length >= MinCopy;
                newEnd = copy.newStart + take;
                oldWanted = pending.oldStart;
                break;
            }
        }
        if (oldWanted < 0 && !hasPending && next < copies.size())
            oldWanted = copies[next].oldStart;
        // Let the old block reach up to where the next block's copies begin, so that block can
        // start there; at the end of the new file, take the rest of the old file.
        qint64 oldLen = oldUsed - oldPos;
        if (oldWanted > oldUsed)
            oldLen = oldWanted - oldPos;
        else if (newEnd >= newSize && !hasPending)
            oldLen = oldSize - oldPos;
        oldLen = std::min(oldLen, std::min(blockLimit, oldSize - oldPos));

        const qint64 newLen = newEnd - newPos;
        qint64 copied = 0;
        for (const Copy &copy : block)
            copied += copy.length;
        if (newLen == 0 && oldLen == 0)
            break; // nothing left that a block could do
        if (newLen == 0 || copied > qint64(block.size()) * diff::CommandSize + 16)
            appendPatched(out, old + oldPos, oldLen, neu + newPos, newLen, block);
        else
            appendStored(out, oldLen, neu + newPos, newLen);
        oldPos += oldLen;
        newPos = newEnd;
        if (newPos >= newSize && !hasPending)
            break;
    }
    // The end block: a stored block without data.
    append(out, qint32(0));
    out.append(char(diff::StoredBlock));
    append(out, qint32(0));
    return out;
}

} // namespace tavrin
