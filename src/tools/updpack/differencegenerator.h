#pragma once

#include "updater/package/differences.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tavrin {

// Writes a difference stream that turns `oldData` into `newData`. Matches of at least 16 bytes
// are found across the whole old file; the new file is then cut into blocks of at most
// `blockLimit` bytes, each with an old block of at most `blockLimit` bytes that holds its
// matches. A block is patched (copies from its old block plus inserted bytes) when that saves
// bytes, otherwise stored. Ends with the end block.
QByteArray MakeDifferences(QByteArrayView oldData, QByteArrayView newData,
                           qint64 blockLimit = DifferenceBufferSize);

} // namespace tavrin
