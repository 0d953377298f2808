#pragma once

// The package routines over in-memory bytes, for tests and fuzz targets.

#include "updater/package/differences.h"
#include "updater/package/lh5decoder.h"

#include <QBuffer>
#include <QByteArray>

namespace tavrin::testutil {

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

struct DifferenceRun
{
    QByteArray output;      // what was written, also when the run failed
    qint64 diffLeft = 0;    // bytes of the difference stream not consumed
    bool failed = false;
};

// Applies `diff` to `oldData`. A DifferenceError is caught and reported in `failed`.
inline DifferenceRun applyDifferenceBytes(QByteArray oldData, QByteArray diff, const DiffProgress &progress = {})
{
    QBuffer oldBuffer(&oldData);
    QBuffer diffBuffer(&diff);
    DifferenceRun run;
    QBuffer newBuffer(&run.output);
    oldBuffer.open(QIODevice::ReadOnly);
    diffBuffer.open(QIODevice::ReadOnly);
    newBuffer.open(QIODevice::WriteOnly);
    try {
        ApplyDifferences(oldBuffer, diffBuffer, newBuffer, progress);
    } catch (const DifferenceError &) {
        run.failed = true;
    }
    run.diffLeft = diffBuffer.bytesAvailable();
    return run;
}

} // namespace tavrin::testutil
