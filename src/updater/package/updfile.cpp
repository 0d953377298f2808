/*
 * Reads and writes the binary layout of .upd update packages. A file begins with a fixed header
 * holding a label, flags, the decompressed size and a CRC-32 that covers the header's tail and the
 * compressed body. The decompressed content is a run of sections, each a SectionHeader followed by
 * FileRecords whose payload lengths depend on the record's kind. ListPackageContent walks that
 * structure from the current position, using ReadSection and ReadPayloadExtent to bound each step.
 * Strings are fixed-size length-prefixed fields, and text is read as UTF-8 with a Windows-1252
 * fallback but always written as UTF-8.
 */
#include "updater/package/updfile.h"

#include "updater/package/crc32.h"
#include "updater/package/streamio.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

namespace tavrin {

namespace {

// An identity takes 12 bytes: CRC, then the high and the low 32 bits of the size, all
// little-endian.
void putIdentity(char *out, const FileIdentity &identity)
{
    qToLittleEndian(identity.Crc, out);
    qToLittleEndian(identity.SizeHigh, out + 4);
    qToLittleEndian(identity.SizeLow, out + 8);
}

FileIdentity getIdentity(const char *in)
{
    return {qFromLittleEndian<quint32>(in), qFromLittleEndian<quint32>(in + 4),
            qFromLittleEndian<quint32>(in + 8)};
}

// Windows-1252 characters 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

std::optional<UpdHeader> ReadUpdHeader(QIODevice &file, UpdHeaderFault *fault, QByteArray *label)
{
    // A local stands in for a null fault pointer, so the code below can assign the outcome without
    // checking.
    UpdHeaderFault ignored;
    UpdHeaderFault &why = fault ? *fault : ignored;
    char raw[UpdHeaderSize];
    const qint64 got = ReadFully(file, raw, UpdHeaderSize);
    if (label)
        *label = QByteArray(raw, int(qBound<qint64>(0, got, UpdIdLabelSize)));
    // The label is checked before the length, so a foreign file is reported as WrongLabel even
    // when it is short. A file too short to hold the label is reported as CutShort.
    if (got >= UpdIdLabelSize && QByteArrayView(raw, UpdIdLabelSize) != UpdIdLabel) {
        why = UpdHeaderFault::WrongLabel;
        return std::nullopt;
    }
    if (got != UpdHeaderSize) {
        why = UpdHeaderFault::CutShort;
        return std::nullopt;
    }
    UpdHeader header;
    // The stored CRC is only extracted here; checking it against the body is left to the caller.
    header.PackageCrc = qFromLittleEndian<quint32>(raw + UpdCrcOffset);
    header.AllOrNothing = quint8(raw[UpdCrcStart]);
    header.NewName = quint8(raw[UpdCrcStart + 1]);
    header.DecompressedSize = qFromLittleEndian<qint32>(raw + UpdSizeOffset);
    if (header.DecompressedSize < 0) {
        why = UpdHeaderFault::NegativeSize;
        return std::nullopt;
    }
    why = UpdHeaderFault::None;
    return header;
}

bool WriteUpdFile(QIODevice &file, const UpdHeader &header, QByteArrayView compressed)
{
    char raw[UpdHeaderSize];
    std::memcpy(raw, UpdIdLabel.data(), UpdIdLabelSize);
    raw[UpdCrcStart] = char(header.AllOrNothing);
    raw[UpdCrcStart + 1] = char(header.NewName);
    qToLittleEndian(header.DecompressedSize, raw + UpdSizeOffset);
    // The CRC starts over the header bytes from UpdCrcStart to the header's end, continues over
    // the compressed body, and is then stored at UpdCrcOffset.
    quint32 crc = CalcCRC32(raw + UpdCrcStart, UpdHeaderSize - UpdCrcStart);
    crc = CalcCRC32(crc, compressed.data(), compressed.size());
    qToLittleEndian(crc, raw + UpdCrcOffset);
    return file.write(raw, UpdHeaderSize) == UpdHeaderSize &&
           file.write(compressed.data(), compressed.size()) == compressed.size();
}

QByteArray ReadShortString(const char *field, int capacity)
{
    // The field is a length byte followed by `capacity` bytes. Clamping the length keeps a corrupt
    // byte such as 255 in a 31-byte field from reading past the field.
    const int length = std::min<int>(quint8(field[0]), capacity);
    return QByteArray(field + 1, length);
}

void WriteShortString(char *field, int capacity, QByteArrayView text)
{
    const int length = int(std::min<qsizetype>(text.size(), capacity));
    // All capacity + 1 bytes are zeroed first, so the unused tail is never left with stale bytes.
    // Text longer than `capacity` is truncated.
    std::memset(field, 0, size_t(capacity) + 1);
    field[0] = char(length);
    if (length > 0)
        std::memcpy(field + 1, text.data(), size_t(length));
}

QString DecodePackageText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // A stateless decoder reports invalid or unfinished sequences through hasError(). Any such
    // error sends the whole text to the byte-by-byte fallback, where each byte gives exactly one
    // character; a lone 0xE9, for example, becomes U+00E9.
    if (!utf8.hasError())
        return text;
    text.clear();
    for (const char c : bytes) {
        const quint8 byte = quint8(c);
        text += (byte >= 0x80 && byte < 0xA0) ? QChar(cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QByteArray EncodePackageText(const QString &text)
{
    // Text is always written as UTF-8, so a name read through the fallback is rewritten as UTF-8.
    return text.toUtf8();
}

QByteArray ExecuteBitsPayload(quint32 mode)
{
    // The payload is a 4-byte length equal to the signature's size plus 4, then the signature,
    // then the mode. The whole payload is therefore 8 bytes longer than the signature.
    QByteArray payload(4, '\0');
    qToLittleEndian(qint32(ExecuteBitsSignature.size() + 4), payload.data());
    payload.append(ExecuteBitsSignature.data(), ExecuteBitsSignature.size());
    char bits[4];
    qToLittleEndian(mode, bits);
    payload.append(bits, 4);
    return payload;
}

std::optional<quint32> ReadExecuteBits(QByteArrayView payload)
{
    // A bare 4-byte mode is accepted only when no bit above the 07777 permission and special bits
    // is set.
    if (payload.size() == 4) {
        const quint32 mode = qFromLittleEndian<quint32>(payload.data());
        if ((mode & ~quint32(07777)) != 0)
            return std::nullopt;
        return mode;
    }
    // The longer form is the signature followed by the mode, which is what ExecuteBitsPayload
    // writes after its leading length.
    if (payload.size() != ExecuteBitsSignature.size() + 4 || !payload.startsWith(ExecuteBitsSignature))
        return std::nullopt;
    return qFromLittleEndian<quint32>(payload.data() + ExecuteBitsSignature.size());
}

bool SectionHeader::read(QIODevice &content)
{
    char raw[Size];
    if (ReadFully(content, raw, Size) != Size)
        return false;
    // Section header layout: a 4-byte length, then two 32-byte short strings at offsets 4 and 36.
    SectionLen = qFromLittleEndian<qint32>(raw);
    FromVersion = ReadShortString(raw + 4, 31);
    ToVersion = ReadShortString(raw + 36, 31);
    return true;
}

QByteArray SectionHeader::encode() const
{
    QByteArray raw(Size, '\0');
    qToLittleEndian(SectionLen, raw.data());
    WriteShortString(raw.data() + 4, 31, FromVersion);
    WriteShortString(raw.data() + 36, 31, ToVersion);
    return raw;
}

bool FileRecord::read(QIODevice &content)
{
    char raw[Size];
    if (ReadFully(content, raw, Size) != Size)
        return false;
    // Record layout: name at 0..255, old identity at 256, new identity at 268, DOS time at 280 and
    // kind at 284.
    FileName = ReadShortString(raw, 255);
    OldIdentity = getIdentity(raw + 256);
    NewIdentity = getIdentity(raw + 268);
    FileDate = qFromLittleEndian<qint32>(raw + 280);
    Kind = quint8(raw[284]);
    return true;
}

QByteArray FileRecord::encode() const
{
    QByteArray raw(Size, '\0');
    WriteShortString(raw.data(), 255, FileName);
    putIdentity(raw.data() + 256, OldIdentity);
    putIdentity(raw.data() + 268, NewIdentity);
    qToLittleEndian(FileDate, raw.data() + 280);
    raw[284] = char(Kind);
    return raw;
}

QString FileRecord::relativePath() const
{
    return DecodePackageText(FileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

qint32 ToDosDateTime(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    int year = date.year();
    if (year < 1980)
        return qint32((0 << 9 | 1 << 5 | 1) << 16); // 1980-01-01 00:00
    if (year > 2107)
        year = 2107;
    const quint32 dosDate = quint32(year - 1980) << 9 | quint32(date.month()) << 5 | quint32(date.day());
    const quint32 dosTime =
        quint32(clock.hour()) << 11 | quint32(clock.minute()) << 5 | quint32(clock.second() / 2);
    return qint32(dosDate << 16 | dosTime);
}

QDateTime FromDosDateTime(qint32 dosDateTime)
{
    const quint32 value = quint32(dosDateTime);
    const quint32 dosDate = value >> 16;
    const quint32 dosTime = value & 0xFFFF;
    const QDate date(int(dosDate >> 9) + 1980, int(dosDate >> 5 & 0x0F), int(dosDate & 0x1F));
    const QTime clock(int(dosTime >> 11), int(dosTime >> 5 & 0x3F), int(dosTime & 0x1F) * 2);
    // A zero field, such as month 0 or day 0 in an all-zero value, yields a null QDateTime rather
    // than a wrong time.
    if (!date.isValid() || !clock.isValid())
        return QDateTime();
    return QDateTime(date, clock, Qt::LocalTime);
}

std::optional<qint64> ReadSection(QIODevice &content, SectionHeader &header)
{
    const qint64 start = content.pos();
    // SectionLen counts from the section's start and includes its own header. Requiring at least
    // SectionHeader::Size keeps the end past the header, so each section moves the reader forward.
    if (!header.read(content) || header.SectionLen < SectionHeader::Size)
        return std::nullopt;
    const qint64 end = start + header.SectionLen;
    if (end > content.size())
        return std::nullopt;
    return end;
}

std::optional<PayloadExtent> ReadPayloadExtent(const FileRecord &record, QIODevice &content, qint64 sectionEnd)
{
    PayloadExtent extent;
    switch (FileKind(record.Kind)) {
    case FileKind::Add:
    case FileKind::Replace:
        // Add and Replace take their length from the new identity's low size word, and no length
        // field is read. Delete has no payload.
        extent.length = record.NewIdentity.SizeLow;
        break;
    case FileKind::Delete:
        break;
    default: {
        // Every other kind is prefixed by a 4-byte length, which this call reads. That is why the
        // end below is taken from the position after that read.
        const std::optional<qint32> length = ReadInt32(content);
        if (!length || *length < 0) // a negative one would move backwards through the content
            return std::nullopt;
        extent.hasLength = true;
        extent.length = *length;
        break;
    }
    }
    extent.end = content.pos() + extent.length;
    // A payload that would run past its section's end rejects the record.
    if (extent.end > sectionEnd)
        return std::nullopt;
    return extent;
}

std::optional<std::vector<PackageEntry>> ListPackageContent(QIODevice &content)
{
    std::vector<PackageEntry> entries;
    const qint64 size = content.size();
    // Sections are numbered from 1 and read from the device's current position, not from its
    // start.
    int section = 0;
    while (content.pos() < size) {
        SectionHeader header;
        const std::optional<qint64> sectionEnd = ReadSection(content, header);
        if (!sectionEnd)
            return std::nullopt;
        ++section;
        while (content.pos() < *sectionEnd) {
            PackageEntry entry;
            entry.section = section;
            entry.header = header;
            if (!entry.record.read(content))
                return std::nullopt;
            // The offset is taken before ReadPayloadExtent, so for kinds with a length prefix the
            // payload size includes those 4 bytes.
            entry.payloadOffset = content.pos();
            const std::optional<PayloadExtent> extent = ReadPayloadExtent(entry.record, content, *sectionEnd);
            if (!extent || !content.seek(extent->end))
                return std::nullopt;
            entry.payloadSize = extent->end - entry.payloadOffset;
            entries.push_back(std::move(entry));
        }
        // Records must end exactly at the section's end. Any failure discards the whole listing
        // rather than returning part of it.
        if (content.pos() != *sectionEnd)
            return std::nullopt;
    }
    return entries;
}

} // namespace tavrin
