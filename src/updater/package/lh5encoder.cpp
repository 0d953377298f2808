#include "updater/package/lh5encoder.h"

#include "updater/package/lh5format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <span>
#include <vector>

namespace tavrin {

namespace {

using namespace lh5;

// Symbols collected before blocks are formed. Each such run is coded as one block or split in
// halves (down to MinBlockSymbols), whichever takes fewer bits: larger blocks spread the cost
// of the code tables, smaller ones follow changes in the data more closely.
constexpr int BlockSymbols = 32768;
constexpr int MinBlockSymbols = 4096;
constexpr int HashBits = 15;
constexpr int MaxChain = 256;       // candidates tried per position
constexpr int MaxPricedChain = 128; // and by the priced parse, which looks at every position
constexpr int GoodEnough = 64;      // a match this long is taken without looking further
constexpr int FarShortMatch = 4096; // a 3-byte match farther than this costs more than literals

// Writes bits most significant first; without an output it only counts them.
class BitWriter {
public:
    explicit BitWriter(QByteArray *out) : m_out(out) {}

    void put(int width, quint32 value)
    {
        m_total += width;
        if (width == 0 || !m_out)
            return;
        m_bits = (m_bits << width) | (value & ((1ull << width) - 1));
        m_count += width;
        while (m_count >= 8) {
            m_count -= 8;
            m_out->append(char(m_bits >> m_count));
        }
    }

    void flush()
    {
        if (m_count > 0 && m_out)
            m_out->append(char(m_bits << (8 - m_count)));
        m_count = 0;
    }

    qint64 total() const { return m_total; }

private:
    QByteArray *m_out;
    quint64 m_bits = 0;
    int m_count = 0;
    qint64 m_total = 0;
};

// Huffman code lengths limited to `limit` bits for the symbols with a nonzero frequency.
// Returns the number of such symbols; with fewer than two no lengths are set.
int buildLengths(const quint32 *freq, int n, int limit, quint8 *lengths)
{
    std::fill(lengths, lengths + n, quint8(0));
    std::vector<int> used;
    for (int s = 0; s < n; ++s)
        if (freq[s] > 0)
            used.push_back(s);
    const int count = int(used.size());
    if (count < 2)
        return count;
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return freq[a] < freq[b]; });

    // Two-queue Huffman over the sorted leaves: nodes 0..count-1 are leaves, the rest internal.
    std::vector<quint64> weight(size_t(2 * count - 1));
    std::vector<int> parent(size_t(2 * count - 1), -1);
    for (int i = 0; i < count; ++i)
        weight[size_t(i)] = freq[used[size_t(i)]];
    int leaf = 0, internal = count, next = count;
    auto takeSmallest = [&] {
        if (leaf < count && (internal >= next || weight[size_t(leaf)] <= weight[size_t(internal)]))
            return leaf++;
        return internal++;
    };
    while (next < 2 * count - 1) {
        const int a = takeSmallest();
        const int b = takeSmallest();
        weight[size_t(next)] = weight[size_t(a)] + weight[size_t(b)];
        parent[size_t(a)] = parent[size_t(b)] = next;
        ++next;
    }
    std::vector<int> depth(size_t(2 * count - 1), 0);
    for (int node = 2 * count - 3; node >= 0; --node)
        depth[size_t(node)] = depth[size_t(parent[size_t(node)])] + 1;

    std::array<int, 64> lengthCount{};
    for (int i = 0; i < count; ++i)
        ++lengthCount[size_t(std::min(depth[size_t(i)], limit))];
    // Clipping made the code over-full; move leaves down until it is exactly complete again.
    quint64 kraft = 0;
    for (int len = 1; len <= limit; ++len)
        kraft += quint64(lengthCount[size_t(len)]) << (limit - len);
    while (kraft > (1ull << limit)) {
        --lengthCount[size_t(limit)];
        for (int len = limit - 1; len > 0; --len) {
            if (lengthCount[size_t(len)] > 0) {
                --lengthCount[size_t(len)];
                lengthCount[size_t(len + 1)] += 2;
                break;
            }
        }
        --kraft;
    }
    // The most frequent symbols get the shortest codes.
    int pos = count - 1;
    for (int len = 1; len <= limit; ++len)
        for (int k = 0; k < lengthCount[size_t(len)]; ++k)
            lengths[used[size_t(pos--)]] = quint8(len);
    return count;
}

// Canonical codes: shorter lengths first, within one length in increasing symbol order.
void makeCodes(const quint8 *lengths, int n, quint16 *codes)
{
    std::array<quint32, MaxCodeLength + 2> start{};
    std::array<int, MaxCodeLength + 1> count{};
    for (int s = 0; s < n; ++s)
        ++count[lengths[s]];
    count[0] = 0;
    quint32 code = 0;
    for (int len = 1; len <= MaxCodeLength; ++len) {
        code = (code + quint32(count[size_t(len - 1)])) << 1;
        start[size_t(len)] = code;
    }
    for (int s = 0; s < n; ++s)
        if (lengths[s] > 0)
            codes[s] = quint16(start[lengths[s]]++);
}

int positionCode(int p)
{
    return p == 0 ? 0 : 32 - __builtin_clz(unsigned(p));
}

struct Symbol {
    quint16 c;        // literal byte or 256 + length - 3
    quint16 position; // distance - 1, for matches
};

class BlockWriter {
public:
    explicit BlockWriter(BitWriter &bits) : m_bits(bits) {}

    void write(std::span<const Symbol> symbols)
    {
        std::array<quint32, NC> charFreq{};
        std::array<quint32, NP> posFreq{};
        for (const Symbol &s : symbols) {
            ++charFreq[s.c];
            if (s.c >= 256)
                ++posFreq[size_t(positionCode(s.position))];
        }
        std::array<quint8, NC> charLen{};
        std::array<quint16, NC> charCode{};
        std::array<quint8, NP> posLen{};
        std::array<quint16, NP> posCode{};
        const int charsUsed = buildLengths(charFreq.data(), NC, MaxCodeLength, charLen.data());
        const int positionsUsed = buildLengths(posFreq.data(), NP, MaxCodeLength, posLen.data());

        m_bits.put(16, quint32(symbols.size()));
        if (charsUsed < 2) {
            // One symbol for the whole block: it takes no bits at all.
            m_bits.put(TBIT, 0), m_bits.put(TBIT, 0);
            m_bits.put(CBIT, 0), m_bits.put(CBIT, symbols.empty() ? 0 : symbols.front().c);
        } else {
            makeCodes(charLen.data(), NC, charCode.data());
            writeCharLengths(charLen);
        }
        if (positionsUsed < 2) {
            int only = 0;
            for (int j = 0; j < NP; ++j)
                if (posFreq[size_t(j)] > 0)
                    only = j;
            m_bits.put(PBIT, 0), m_bits.put(PBIT, quint32(only));
        } else {
            makeCodes(posLen.data(), NP, posCode.data());
            writeSmallLengths(posLen.data(), NP, PBIT, 0);
        }

        for (const Symbol &s : symbols) {
            m_bits.put(charLen[s.c], charCode[s.c]);
            if (s.c >= 256) {
                const int j = positionCode(s.position);
                m_bits.put(posLen[size_t(j)], posCode[size_t(j)]);
                if (j > 1)
                    m_bits.put(j - 1, quint32(s.position) - (1u << (j - 1)));
            }
        }
    }

private:
    // The character lengths as symbols of the code-length code: 0 one zero, 1 a run of 3..18
    // zeros, 2 a run of 20..531 zeros, t >= 3 the length t - 2.
    struct LengthToken {
        quint8 symbol;
        quint16 extra;
    };

    static std::vector<LengthToken> lengthTokens(const std::array<quint8, NC> &charLen, int n)
    {
        std::vector<LengthToken> tokens;
        int i = 0;
        while (i < n) {
            if (charLen[size_t(i)] != 0) {
                tokens.push_back({quint8(charLen[size_t(i)] + 2), 0});
                ++i;
                continue;
            }
            int run = 0;
            while (i < n && charLen[size_t(i)] == 0)
                ++i, ++run;
            while (run > 0) {
                if (run <= 2) {
                    tokens.push_back({0, 0});
                    --run;
                } else if (run <= 18) {
                    tokens.push_back({1, quint16(run - 3)});
                    run = 0;
                } else if (run == 19) {
                    tokens.push_back({0, 0});
                    tokens.push_back({1, 15});
                    run = 0;
                } else {
                    const int take = std::min(run, 20 + 511);
                    tokens.push_back({2, quint16(take - 20)});
                    run -= take;
                }
            }
        }
        return tokens;
    }

    void writeCharLengths(const std::array<quint8, NC> &charLen)
    {
        int n = NC;
        while (n > 0 && charLen[size_t(n - 1)] == 0)
            --n;
        const std::vector<LengthToken> tokens = lengthTokens(charLen, n);
        std::array<quint32, NT> freq{};
        for (const LengthToken &t : tokens)
            ++freq[t.symbol];
        std::array<quint8, NT> len{};
        std::array<quint16, NT> code{};
        if (buildLengths(freq.data(), NT, MaxCodeLength, len.data()) < 2) {
            m_bits.put(TBIT, 0), m_bits.put(TBIT, tokens.front().symbol);
        } else {
            makeCodes(len.data(), NT, code.data());
            writeSmallLengths(len.data(), NT, TBIT, TSpecial);
        }
        m_bits.put(CBIT, quint32(n));
        for (const LengthToken &t : tokens) {
            m_bits.put(len[t.symbol], code[t.symbol]);
            if (t.symbol == 1)
                m_bits.put(4, t.extra);
            else if (t.symbol == 2)
                m_bits.put(CBIT, t.extra);
        }
    }

    void writeSmallLengths(const quint8 *len, int alphabet, int countBits, int special)
    {
        int n = alphabet;
        while (n > 0 && len[n - 1] == 0)
            --n;
        m_bits.put(countBits, quint32(n));
        int i = 0;
        while (i < n) {
            const int k = len[i++];
            if (k <= 6)
                m_bits.put(3, quint32(k));
            else
                m_bits.put(k - 3, (1u << (k - 3)) - 2); // k - 4 ones, then a zero
            if (i == special) {
                int zeros = 0;
                while (zeros < 3 && i < n && len[i] == 0)
                    ++i, ++zeros;
                m_bits.put(2, quint32(zeros));
            }
        }
    }

    BitWriter &m_bits;
};

// Bits that `symbols` take as one block.
qint64 blockBits(std::span<const Symbol> symbols)
{
    BitWriter counter(nullptr);
    BlockWriter(counter).write(symbols);
    return counter.total();
}

// Splits `symbols` into the blocks that code it in the fewest bits (halving down to
// MinBlockSymbols); appends the block sizes to `plan` and returns the bits.
qint64 planBlocks(std::span<const Symbol> symbols, std::vector<size_t> &plan)
{
    const qint64 whole = blockBits(symbols);
    if (symbols.size() < 2 * size_t(MinBlockSymbols)) {
        plan.push_back(symbols.size());
        return whole;
    }
    std::vector<size_t> halves;
    const size_t half = symbols.size() / 2;
    const qint64 split = planBlocks(symbols.first(half), halves) + planBlocks(symbols.subspan(half), halves);
    if (split < whole) {
        plan.insert(plan.end(), halves.begin(), halves.end());
        return split;
    }
    plan.push_back(symbols.size());
    return whole;
}

void writeBlocks(BlockWriter &blocks, std::span<const Symbol> symbols)
{
    std::vector<size_t> plan;
    planBlocks(symbols, plan);
    for (const size_t size : plan) {
        blocks.write(symbols.first(size));
        symbols = symbols.subspan(size);
    }
}

class MatchFinder {
public:
    explicit MatchFinder(QByteArrayView data)
        : m_data(reinterpret_cast<const quint8 *>(data.data())), m_size(data.size()),
          m_head(1 << HashBits, -1), m_prev(WindowSize, -1)
    {
    }

    // Adds position `pos` to the hash chains (needs 3 bytes from there).
    void insert(qsizetype pos)
    {
        if (pos + MinMatch > m_size)
            return;
        const quint32 h = hash(pos);
        m_prev[size_t(pos & WindowMask)] = m_head[h];
        m_head[h] = qint32(pos);
    }

    // Longest match for `pos` among earlier positions within the window (call before insert).
    std::pair<int, int> longest(qsizetype pos) const
    {
        int bestLen = 0, bestDist = 0;
        walk(pos, MaxChain, 0, GoodEnough, [&](int len, int dist) {
            if (len <= MinMatch && dist > FarShortMatch)
                return false;
            bestLen = len;
            bestDist = dist;
            return true;
        });
        return bestLen >= MinMatch ? std::pair{bestLen, bestDist} : std::pair{0, 0};
    }

    // Every useful match for `pos` (call before insert): for each length from MinMatch up to the
    // longest, the nearest place that gives it. Appends (length, distance) pairs of increasing
    // length; each pair stands for the lengths above the previous pair's up to its own.
    void all(qsizetype pos, std::vector<std::pair<int, int>> &out) const
    {
        out.clear();
        walk(pos, MaxPricedChain, MinMatch - 1, MaxMatch, [&](int len, int dist) {
            out.emplace_back(len, dist);
            return true;
        });
    }

private:
    // Walks the hash chain of `pos`, nearest place first, over at most `maxChain` places within
    // the window. A place whose match is longer than `beat` is offered to `take(len, dist)`; a
    // taken match becomes the length to beat, and the walk ends once one reaches `goodEnough` or
    // the end of the data.
    template <typename Take>
    void walk(qsizetype pos, int maxChain, int beat, int goodEnough, Take take) const
    {
        const qsizetype maxLen = std::min<qsizetype>(MaxMatch, m_size - pos);
        if (maxLen < MinMatch)
            return;
        qint32 candidate = m_head[hash(pos)];
        for (int chain = 0; chain < maxChain && candidate >= 0; ++chain) {
            const qsizetype dist = pos - candidate;
            if (dist > WindowSize)
                break;
            const quint8 *a = m_data + pos;
            const quint8 *b = m_data + candidate;
            if (b[beat] == a[beat] && b[0] == a[0]) {
                int len = 0;
                while (len < maxLen && a[len] == b[len])
                    ++len;
                if (len > beat && take(len, int(dist))) {
                    beat = len;
                    if (len >= maxLen || len >= goodEnough)
                        break;
                }
            }
            const qint32 older = m_prev[size_t(candidate & WindowMask)];
            if (older >= candidate)
                break;
            candidate = older;
        }
    }

    quint32 hash(qsizetype pos) const
    {
        const quint32 v = quint32(m_data[pos]) << 16 | quint32(m_data[pos + 1]) << 8 | m_data[pos + 2];
        return (v * 2654435761u) >> (32 - HashBits);
    }

    const quint8 *m_data;
    qsizetype m_size;
    std::vector<qint32> m_head;
    std::vector<qint32> m_prev;
};

// Streams symbols into blocks of BlockSymbols, each planned and written as it fills.
class SymbolSink {
public:
    explicit SymbolSink(BlockWriter &blocks) : m_blocks(blocks) { m_symbols.reserve(BlockSymbols); }

    void add(Symbol s)
    {
        m_symbols.push_back(s);
        if (int(m_symbols.size()) == BlockSymbols) {
            writeBlocks(m_blocks, m_symbols);
            m_symbols.clear();
        }
    }

    void finish()
    {
        if (!m_symbols.empty())
            writeBlocks(m_blocks, m_symbols);
        m_symbols.clear();
    }

private:
    BlockWriter &m_blocks;
    std::vector<Symbol> m_symbols;
};

// Greedy parsing with one step of lazy matching: a match is taken only when the next position
// does not start a longer one. Kept as a stream: parse() goes on from where it stopped.
class LazyParser {
public:
    explicit LazyParser(QByteArrayView data)
        : m_bytes(reinterpret_cast<const quint8 *>(data.data())), m_size(data.size()), m_finder(data)
    {
        m_match = m_finder.longest(0);
    }

    // Parses until at least `end`; hands every symbol to `emit`.
    template <typename Emit> void parse(qsizetype end, Emit &&emit)
    {
        while (m_pos < end && m_pos < m_size) {
            m_finder.insert(m_pos);
            if (m_match.first >= MinMatch && m_pos + 1 < m_size) {
                const std::pair<int, int> next = m_finder.longest(m_pos + 1);
                if (next.first > m_match.first) {
                    emit(Symbol{m_bytes[m_pos], 0});
                    ++m_pos;
                    m_match = next;
                    continue;
                }
            }
            if (m_match.first >= MinMatch) {
                emit(Symbol{quint16(256 + m_match.first - MinMatch), quint16(m_match.second - 1)});
                for (qsizetype k = 1; k < m_match.first; ++k)
                    m_finder.insert(m_pos + k);
                m_pos += m_match.first;
            } else {
                emit(Symbol{m_bytes[m_pos], 0});
                ++m_pos;
            }
            m_match = m_pos < m_size ? m_finder.longest(m_pos) : std::pair{0, 0};
        }
    }

private:
    const quint8 *m_bytes;
    qsizetype m_size;
    MatchFinder m_finder;
    qsizetype m_pos = 0;
    std::pair<int, int> m_match;
};

// Bits that each symbol costs under Huffman codes fitted to a sample parse of the same data.
class Prices {
public:
    explicit Prices(std::span<const Symbol> sample)
    {
        std::array<quint32, NC> charFreq{};
        std::array<quint32, NP> posFreq{};
        for (const Symbol &s : sample) {
            ++charFreq[s.c];
            if (s.c >= 256)
                ++posFreq[size_t(positionCode(s.position))];
        }
        std::array<quint8, NC> charLen{};
        std::array<quint8, NP> posLen{};
        buildLengths(charFreq.data(), NC, MaxCodeLength, charLen.data());
        buildLengths(posFreq.data(), NP, MaxCodeLength, posLen.data());
        // Symbols the sample did not use get a long code; a sole symbol costs a bit.
        for (int c = 0; c < NC; ++c)
            m_char[size_t(c)] = charLen[size_t(c)] ? charLen[size_t(c)] : (charFreq[size_t(c)] ? 1 : 14);
        for (int j = 0; j < NP; ++j)
            m_position[size_t(j)] = (posLen[size_t(j)] ? posLen[size_t(j)] : (posFreq[size_t(j)] ? 1 : 8)) +
                                    (j > 1 ? j - 1 : 0);
    }

    quint32 literal(quint8 c) const { return m_char[c]; }
    quint32 match(int length, int distance) const
    {
        return m_char[size_t(256 + length - MinMatch)] + m_position[size_t(positionCode(distance - 1))];
    }

private:
    std::array<quint32, NC> m_char{};
    std::array<quint32, NP> m_position{};
};

// The data is parsed in segments, each as the sequence of literals and matches (among those the
// window offers) that costs the fewest bits at the prices of the segment before it (a shortest
// path over the positions); the first segment is priced by a lazy parse of it. Matches of
// NiceMatch bytes or more are taken as they are, without looking inside them.
constexpr qsizetype SegmentSize = 65536;
constexpr int NiceMatch = 128;

std::vector<Symbol> parseSegment(const quint8 *bytes, qsizetype from, qsizetype end, const Prices &prices,
                                 MatchFinder &finder)
{
    struct Step {
        quint32 cost = UINT32_MAX;
        quint16 length = 0; // 0: reached by a literal
        quint16 distance = 0;
    };
    const qsizetype n = end - from;
    std::vector<Step> steps(size_t(n + 1));
    steps[0].cost = 0;
    std::vector<std::pair<int, int>> matches;
    qsizetype searchFrom = from; // positions inside a nice match are not searched
    for (qsizetype i = from; i < end; ++i) {
        const Step &here = steps[size_t(i - from)];
        Step &next = steps[size_t(i - from + 1)];
        const quint32 literal = here.cost + prices.literal(bytes[i]);
        if (literal < next.cost)
            next = {literal, 0, 0};
        if (i >= searchFrom) {
            finder.all(i, matches);
            int shorter = MinMatch - 1;
            for (const auto &[length, distance] : matches) {
                const int longest = int(std::min<qsizetype>(length, end - i));
                const int first = length >= NiceMatch ? longest : shorter + 1;
                for (int l = first; l <= longest; ++l) {
                    const quint32 cost = here.cost + prices.match(l, distance);
                    Step &target = steps[size_t(i - from + l)];
                    if (cost < target.cost)
                        target = {cost, quint16(l), quint16(distance)};
                }
                shorter = length;
            }
            if (!matches.empty() && matches.back().first >= NiceMatch)
                searchFrom = i + matches.back().first;
        }
        finder.insert(i);
    }
    // Walk back from the end and hand the symbols over in order.
    std::vector<Symbol> symbols;
    for (qsizetype at = n; at > 0;) {
        const Step &step = steps[size_t(at)];
        if (step.length == 0) {
            symbols.push_back({bytes[from + at - 1], 0});
            --at;
        } else {
            symbols.push_back({quint16(256 + step.length - MinMatch), quint16(step.distance - 1)});
            at -= step.length;
        }
    }
    std::reverse(symbols.begin(), symbols.end());
    return symbols;
}

} // namespace

QByteArray EncodeLh5(QByteArrayView data)
{
    QByteArray out;
    out.reserve(data.size() / 2 + 64);
    BitWriter bits(&out);
    BlockWriter blocks(bits);
    SymbolSink sink(blocks);
    const auto *bytes = reinterpret_cast<const quint8 *>(data.data());
    const qsizetype size = data.size();
    // The first stretch is priced by a lazy parse of it, every later one by the parse of the
    // stretch before it.
    std::vector<Symbol> sample;
    LazyParser(data).parse(std::min(size, SegmentSize), [&](Symbol s) { sample.push_back(s); });
    MatchFinder finder(data);
    for (qsizetype from = 0; from < size; from += SegmentSize) {
        const qsizetype end = std::min(size, from + SegmentSize);
        std::vector<Symbol> symbols = parseSegment(bytes, from, end, Prices(sample), finder);
        for (const Symbol &s : symbols)
            sink.add(s);
        sample = std::move(symbols);
    }
    sink.finish();
    bits.flush();
    return out;
}

qint64 EstimateLh5Size(QByteArrayView data)
{
    BitWriter counter(nullptr);
    BlockWriter blocks(counter);
    SymbolSink sink(blocks);
    LazyParser(data).parse(data.size(), [&](Symbol s) { sink.add(s); });
    sink.finish();
    return (counter.total() + 7) / 8;
}

} // namespace tavrin
