#pragma once

#include "updater/package/differences.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tavrin {

// Writes a difference stream that turns `oldData` into `newData`. The new file is walked once
// against a window of `blockLimit` old bytes that starts where the current block's old block
// starts: the places of the window where the next 8 new bytes occur (up to 256, newest first) are
// the candidates, and the longest match wins (the one nearest the previous copy's alignment among
// equally long ones); the previous copy's alignment is tried first. Blocks end
// where a copy reaches the end of the window or of the new block, so that the next old block
// starts where the old file goes on, and before a long copy (three full commands or more), so
// that its commands repeat those of earlier blocks and compress to little; old stretches the new
// file leaves out are skipped. A block is patched (copies from its old block plus inserted bytes)
// unless storing it is smaller. Every block's old and new side holds at most `blockLimit` bytes
// (from one full copy command on: the largest whole number of full commands within it). Ends with
// the end block.
QByteArray MakeDifferences(QByteArrayView oldData, QByteArrayView newData,
                           qint64 blockLimit = DifferenceBufferSize);

} // namespace tavrin
