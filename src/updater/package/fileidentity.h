#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;

namespace tavrin {

// The fingerprint of one version of a file: CRC-32 of its content and its size in two halves.
// Stored as 12 little-endian bytes in that order in an Upd file.
struct FileIdentity {
    quint32 Crc = 0;
    quint32 SizeHigh = 0;
    quint32 SizeLow = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// Identity of the whole content of an open stream; the stream's position is restored.
FileIdentity GetFileIdentity(QIODevice &stream);

// Identity of the file at `fileName`. Throws IoError with the platform's message when the
// file cannot be opened or read.
FileIdentity GetFileIdentity(const QString &fileName);

} // namespace tavrin
