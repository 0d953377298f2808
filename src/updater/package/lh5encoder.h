#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tavrin {

// Compresses `data` into an -lh5- bit stream (the LHA archiver's method: LZ77 over an 8 KiB
// window with matches of 3..256 bytes, coded in blocks with static Huffman codes). The stream
// holds no length; the reader must know how many bytes to produce.
QByteArray EncodeLh5(QByteArrayView data);

// The size in bytes of a quicker encoding of `data` (one lazy parse, no stream written): a few
// per cent above what EncodeLh5 writes, for choosing between alternatives cheaply.
qint64 EstimateLh5Size(QByteArrayView data);

} // namespace tavrin
