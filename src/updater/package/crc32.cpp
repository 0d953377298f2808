#include "updater/package/crc32.h"

#include "updater/package/ioerror.h"

#include <QIODevice>
#include <algorithm>
#include <vector>
#include <zlib.h>

namespace tavrin {

quint32 CalcCRC32(quint32 crc, const void *data, qsizetype size)
{
    // zlib's crc32 takes a 32-bit length; feed larger runs in pieces.
    auto bytes = static_cast<const Bytef *>(data);
    constexpr qsizetype maxPiece = 1 << 30;
    while (size > 0) {
        const qsizetype piece = std::min(size, maxPiece);
        crc = static_cast<quint32>(crc32_z(crc, bytes, static_cast<z_size_t>(piece)));
        bytes += piece;
        size -= piece;
    }
    return crc;
}

quint32 StreamCRC32(QIODevice &stream)
{
    constexpr qint64 blockSize = 65520;
    const qint64 start = stream.pos();
    std::vector<char> block(blockSize);
    quint32 crc = 0;
    for (;;) {
        const qint64 got = stream.read(block.data(), blockSize);
        if (got < 0) {
            stream.seek(start);
            throw IoError(stream.errorString());
        }
        if (got == 0)
            break;
        crc = CalcCRC32(crc, block.data(), got);
    }
    stream.seek(start);
    return crc;
}

} // namespace tavrin
