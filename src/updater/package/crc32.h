#pragma once

#include <QtGlobal>

class QIODevice;

namespace tavrin {

// CRC-32 as used by zlib and ZIP (CRC-32/ISO-HDLC): reflected polynomial 0xEDB88320, register
// preset to all ones, final complement. `crc` is the result of a previous call (0 to start), so
// a long run of bytes can be checked piece by piece. The CRC of zero bytes is 0.
quint32 CalcCRC32(quint32 crc, const void *data, qsizetype size);

inline quint32 CalcCRC32(const void *data, qsizetype size)
{
    return CalcCRC32(0, data, size);
}

// CRC-32 of the bytes from the stream's current position to its end, read in blocks of 65520
// bytes. The position is set back to where it was. A read failure throws IoError.
quint32 StreamCRC32(QIODevice &stream);

} // namespace tavrin
