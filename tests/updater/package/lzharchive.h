#pragma once

// Minimal reading and writing of single-member LHA archives (level-2 headers), so that tests can
// hand raw -lh5- streams to and take them from independent LHA programs.

#include <QByteArray>
#include <QStringBuilder>
#include <QtEndian>
#include <optional>

namespace tavrin::test {

// CRC-16 of LHA archives (reflected polynomial 0xA001, register preset to 0).
inline quint16 lhaCrc16(const QByteArray &data)
{
    quint16 crc = 0;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

struct LzhMember {
    QByteArray method;     // e.g. "-lh5-"
    QByteArray compressed; // the raw bit stream
    qint64 originalSize = 0;
};

// The first member of an archive with a level-0, level-1 or level-2 header.
inline std::optional<LzhMember> readFirstLzhMember(const QByteArray &archive)
{
    if (archive.size() < 24)
        return std::nullopt;
    const auto *raw = reinterpret_cast<const uchar *>(archive.constData());
    const int level = raw[20];
    LzhMember member;
    member.method = archive.mid(2, 5);
    qint64 compressedSize = qFromLittleEndian<quint32>(raw + 7);
    member.originalSize = qFromLittleEndian<quint32>(raw + 11);
    qint64 dataStart = 0;
    if (level == 2) {
        dataStart = qFromLittleEndian<quint16>(raw);
    } else if (level == 0 || level == 1) {
        dataStart = 2 + raw[0];
        if (level == 1) {
            // Extended headers follow the base header; their sizes count in the compressed size.
            qint64 next = qFromLittleEndian<quint16>(raw + dataStart - 2);
            while (next != 0 && dataStart + next <= archive.size()) {
                dataStart += next;
                compressedSize -= next;
                next = qFromLittleEndian<quint16>(raw + dataStart - 2);
            }
        }
    } else {
        return std::nullopt;
    }
    if (dataStart + compressedSize > archive.size())
        return std::nullopt;
    member.compressed = archive.mid(dataStart, compressedSize);
    return member;
}

// A one-member archive holding `compressed` (an -lh5- stream of `original`) as file `name`.
inline QByteArray writeLzhArchive(const QByteArray &name, const QByteArray &compressed,
                                  const QByteArray &original)
{
    QByteArray nameHeader;
    nameHeader.append(char(0x01)).append(name);
    QByteArray header(26, '\0');
    qint64 total = 26 + nameHeader.size() + 2;
    const bool pad = (total & 0xFF) == 0; // a first byte of 0 would read as the archive's end
    if (pad)
        ++total;
    auto *raw = reinterpret_cast<uchar *>(header.data());
    qToLittleEndian(quint16(total), raw);
    std::memcpy(raw + 2, "-lh5-", 5);
    qToLittleEndian(quint32(compressed.size()), raw + 7);
    qToLittleEndian(quint32(original.size()), raw + 11);
    qToLittleEndian(quint32(1700000000), raw + 15);
    raw[19] = 0x20;
    raw[20] = 2;
    qToLittleEndian(lhaCrc16(original), raw + 21);
    raw[23] = 'U';
    qToLittleEndian(quint16(nameHeader.size() + 2), raw + 24);
    QByteArray archive = header + nameHeader + QByteArray(2, '\0');
    if (pad)
        archive.append('\0');
    archive.append(compressed);
    archive.append('\0');
    return archive;
}

} // namespace tavrin::test
