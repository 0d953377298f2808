#pragma once

// The package routines over in-memory bytes, for tests and fuzz targets.

#include "updater/package/differences.h"
#include "updater/package/lh5decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <cstring>

namespace tavrin::test {

// A read-only device that hands out at most 100 bytes per read, as a pipe or a slow file
// system may.
class TrickleDevice : public QIODevice {
public:
    explicit TrickleDevice(const QByteArray &data) : m_data(data) { open(ReadOnly); }
    qint64 size() const override { return m_data.size(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min<qint64>({max, 100, m_data.size() - pos()});
        std::memcpy(out, m_data.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
};

// Decodes an -lh5- bit stream (no size field) into `size` bytes. Throws like DecodeLh5.
inline QByteArray decodeLh5Bytes(QByteArray compressed, qint64 size)
{
    QBuffer source(&compressed);
    source.open(QIODevice::ReadOnly);
    QByteArray output;
    QBuffer dest(&output);
    dest.open(QIODevice::WriteOnly);
    DecodeLh5(source, dest, size);
    return output;
}

struct DifferenceRun {
    QByteArray output;   // what was written, also when the run failed
    qint64 diffLeft = 0; // bytes of the difference stream not consumed
    bool failed = false;
};

// Applies `diff` to `oldData`, in the buffers of `workspace` when one is given. A
// DifferenceStreamError is caught and reported in `failed`.
inline DifferenceRun applyDifferenceBytes(QByteArray oldData, QByteArray diff,
                                          const DiffProgress &progress = {},
                                          DifferenceWorkspace *workspace = nullptr)
{
    QBuffer oldBuffer(&oldData);
    QBuffer diffBuffer(&diff);
    DifferenceRun run;
    QBuffer newBuffer(&run.output);
    oldBuffer.open(QIODevice::ReadOnly);
    diffBuffer.open(QIODevice::ReadOnly);
    newBuffer.open(QIODevice::WriteOnly);
    try {
        if (workspace)
            ApplyDifferences(oldBuffer, diffBuffer, newBuffer, *workspace, progress);
        else
            ApplyDifferences(oldBuffer, diffBuffer, newBuffer, progress);
    } catch (const DifferenceStreamError &) {
        run.failed = true;
    }
    run.diffLeft = diffBuffer.bytesAvailable();
    return run;
}

} // namespace tavrin::test
