// Describes the difference the generator makes between two files: its size before and after LH5
// compression, the time taken, and what it is made of. A gap of a few bytes between two copies is
// typical of changed addresses in programs: the format inserts the bytes and pays a copy command
// for the rest, where a byte-wise difference (as bsdiff's) would carry small numbers that compress
// to almost nothing. The "short gaps" line shows that cost, and the last line what the insertion
// pools and the command tables would take if each were compressed alone.
//   difference_stats OLD_FILE NEW_FILE
#include "tools/updpack/differencegenerator.h"
#include "updater/package/lh5encoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <cstdio>

using namespace tavrin;

namespace {

QByteArray readAll(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    return file.readAll();
}

constexpr qint64 ShortGap = 16;

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: difference_stats OLD_FILE NEW_FILE\n");
        return 2;
    }
    const QByteArray oldData = readAll(argv[1]);
    const QByteArray newData = readAll(argv[2]);
    QElapsedTimer timer;
    timer.start();
    const QByteArray diff = MakeDifferences(oldData, newData);
    const qint64 generated = timer.elapsed();
    const QByteArray packed = EncodeLh5(diff);
    const qint64 total = timer.elapsed();

    qint64 patched = 0, stored = 0, skipping = 0, storedBytes = 0, poolBytes = 0, commands = 0;
    qint64 shortGaps = 0, shortGapBytes = 0, copied = 0;
    const char *p = diff.constData();
    QByteArray pools, tables;
    for (qsizetype at = 0;;) {
        const char kind = p[at + 4];
        if (kind == diff::StoredBlock) {
            const qint64 len = qFromLittleEndian<qint32>(p + at + 5);
            if (len == 0)
                break;
            ++stored;
            storedBytes += len;
            at += 13 + len;
            continue;
        }
        const qint64 pool = qFromLittleEndian<qint32>(p + at + 13);
        const qint64 table = qFromLittleEndian<qint32>(p + at + 17);
        const char *command = p + at + 21 + pool;
        qint64 out = 0;
        for (qint64 c = 0; c + diff::CommandSize <= table; c += diff::CommandSize) {
            const qint64 len = qFromLittleEndian<quint16>(command + c);
            const qint64 newPos = qFromLittleEndian<qint32>(command + c + 6) - 1;
            const qint64 gap = newPos - out;
            if (gap > 0 && gap <= ShortGap && out > 0 && len > 0) {
                ++shortGaps;
                shortGapBytes += gap;
            }
            out = newPos + len;
            copied += len;
            ++commands;
        }
        pools.append(p + at + 21, pool);
        tables.append(command, table);
        poolBytes += pool;
        ++(table == 0 ? skipping : patched);
        at += 21 + pool + table;
    }
    std::printf("difference %lld bytes, LH5 %lld bytes; generated in %lld ms, %lld ms with LH5\n",
                qlonglong(diff.size()), qlonglong(packed.size()), qlonglong(generated), qlonglong(total));
    std::printf("blocks: %lld patched, %lld stored (%lld bytes), %lld only skipping old bytes\n",
                qlonglong(patched), qlonglong(stored), qlonglong(storedBytes), qlonglong(skipping));
    std::printf("copied %lld bytes in %lld commands; inserted %lld bytes\n", qlonglong(copied),
                qlonglong(commands), qlonglong(poolBytes));
    std::printf("short gaps (1..%lld bytes between copies): %lld gaps, %lld bytes, about %lld bytes with "
                "their commands before compression\n",
                qlonglong(ShortGap), qlonglong(shortGaps), qlonglong(shortGapBytes),
                qlonglong(shortGapBytes + shortGaps * diff::CommandSize));
    std::printf("apart: the insertion pools %lld bytes after LH5, the command tables %lld bytes after LH5\n",
                qlonglong(EncodeLh5(pools).size()), qlonglong(EncodeLh5(tables).size()));
    return 0;
}
