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
// are used up the decoder is fed zero bytes, so a short stream yields padded output rather than
// an error. Memory use is fixed whatever the sizes. Throws Lh5Error for a malformed code table
// and IoError when `dest` refuses a write.
void DecodeLh5(QIODevice &source, QIODevice &dest, qint64 decompressedSize);

// As above, for `source` positioned at the decompressed-size field (int32, little-endian) of
// an Upd file: reads that field, then decodes the rest of the file. The position of `source`
// afterwards has no meaning. Throws Lh5Error when the field itself is cut short.
void DecodeLh5(QIODevice &source, QIODevice &dest);

} // namespace tavrin
