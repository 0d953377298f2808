#pragma once

#include "common/error/error.h"

#include <QtGlobal>

class QIODevice;

namespace tavrin {

// The compressed data cannot be decoded: one of its code tables is not a complete prefix code,
// holds a code length above 16 or names a symbol outside its alphabet.
class Lh5Error : public Error {
public:
    using Error::Error;
};

// Decodes an -lh5- bit stream that runs from `source`'s current position to its end and writes
// exactly `decompressedSize` bytes to `dest` (nothing for 0 or less). Once the compressed bytes
// are used up the decoder is fed a few zero bytes (what its bit reservoir reads ahead); a stream
// that needs more than 8 bytes past its end is cut short or declares more content than it holds,
// and throws Lh5Error, so a tiny stream can never make it write without end. Memory use is fixed
// whatever the sizes. Throws Lh5Error for a malformed code table or a stream read past its end,
// and IoError when `dest` refuses a write.
void DecodeLh5(QIODevice &source, QIODevice &dest, qint64 decompressedSize);

// As above, for `source` positioned at the decompressed-size field (int32, little-endian) of
// an Upd file: reads that field, then decodes the rest of the file. The position of `source`
// afterwards has no meaning. Throws Lh5Error when the field itself is cut short.
void DecodeLh5(QIODevice &source, QIODevice &dest);

} // namespace tavrin
