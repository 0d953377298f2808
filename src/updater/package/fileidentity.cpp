/*
 * Computes a file's identity, its CRC-32 and its size split into two 32-bit halves, either from an
 * open stream or by opening a named file read-only.
 */
#include "updater/package/fileidentity.h"

#include "updater/package/crc32.h"
#include "updater/package/ioerror.h"

#include <QFile>

namespace tavrin {

FileIdentity GetFileIdentity(QIODevice &stream)
{
    // Saved so that the caller's stream is put back where it was after hashing.
    const qint64 start = stream.pos();
    const quint64 size = static_cast<quint64>(stream.size());
    if (!stream.seek(0))
        throw IoError(stream.errorString());
    FileIdentity identity;
    identity.Crc = StreamCRC32(stream);
    // Example: a size of 0x100000005 bytes gives SizeHigh 1 and SizeLow 5.
    identity.SizeHigh = static_cast<quint32>(size >> 32);
    identity.SizeLow = static_cast<quint32>(size);
    stream.seek(start);
    return identity;
}

FileIdentity GetFileIdentity(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(file.errorString());
    // The QFile closes when this function returns or throws.
    return GetFileIdentity(file);
}

} // namespace tavrin
