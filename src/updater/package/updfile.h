#pragma once

#include "updater/package/fileidentity.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

class QIODevice;

namespace tavrin {

// Upd file: the ID label, the package CRC (over every byte from offset 19 to the end), the
// all-or-nothing and new-name flag bytes, the decompressed size of the package content and
// the -lh5- bit stream of that content. All integers little-endian.
inline constexpr QByteArrayView UpdIdLabel = "Update-32  1.04";
inline constexpr qint64 UpdIdLabelSize = 15;
inline constexpr qint64 UpdCrcOffset = 15;
inline constexpr qint64 UpdCrcStart = 19;   // first byte the package CRC covers
inline constexpr qint64 UpdSizeOffset = 21; // the decompressed-size field
inline constexpr qint64 UpdHeaderSize = 25; // the bit stream starts here

struct UpdHeader {
    quint32 PackageCrc = 0;
    quint8 AllOrNothing = 0; // any nonzero value counts as set
    quint8 NewName = 0;
    qint32 DecompressedSize = 0;

    bool allOrNothing() const { return AllOrNothing != 0; }
    bool newName() const { return NewName != 0; }
};

// Why ReadUpdHeader refused a header.
enum class UpdHeaderFault
{
    None,
    CutShort,     // fewer than UpdHeaderSize bytes
    WrongLabel,   // the ID label is not UpdIdLabel
    NegativeSize, // the decompressed size is below zero
};

// Reads the 25 header bytes from the start of `file`; nothing when they are cut short, the ID
// label is wrong or the decompressed size is negative (the reason in `fault`, the label found in
// `label` when given). Leaves the position at the bit stream. The one reader of the header for
// the updater, the package maker and the lister.
std::optional<UpdHeader> ReadUpdHeader(QIODevice &file, UpdHeaderFault *fault = nullptr,
                                       QByteArray *label = nullptr);

// Writes a whole Upd file: header (with the package CRC computed here) and the compressed bytes.
// Returns false when the device refuses a write.
bool WriteUpdFile(QIODevice &file, const UpdHeader &header, QByteArrayView compressed);

// Length-prefixed text of fixed size (ShortStr31: 32 bytes, ShortStr255: 256 bytes). A length
// byte above the capacity is read as the capacity; longer texts are cut when written.
QByteArray ReadShortString(const char *field, int capacity);
void WriteShortString(char *field, int capacity, QByteArrayView text);

// Texts in the package are bytes; they are read as UTF-8 when valid, else as Windows-1252.
QString DecodePackageText(QByteArrayView bytes);
QByteArray EncodePackageText(const QString &text);

enum class FileKind : quint8
{
    Difference = 1,
    Add = 2,
    Delete = 3,
    Replace = 4,
    // The executable bits of the file the record names (written by an earlier record of the
    // package). Laid out like an unknown kind (a 4-byte length and that many bytes), so updaters
    // that do not know it skip it; since another maker may have used the number, the payload
    // carries a signature (see ExecuteBitsPayload) and a record of this kind without it is
    // skipped like an unknown kind.
    Executable = 5,
};

// The payload of an execute-bit record after its length field: ExecuteBitsSignature, then a
// uint32 of POSIX mode bits of which the three execute bits count. Packages of earlier makers of
// this format carried only the uint32 (length 4); such a payload is read when it holds nothing
// but permission bits.
inline constexpr QByteArrayView ExecuteBitsSignature = "TavrinExecBits\x01";
QByteArray ExecuteBitsPayload(quint32 mode); // with its length field
// The mode of a payload (after its length field), or nothing when it is not an execute-bit record.
std::optional<quint32> ReadExecuteBits(QByteArrayView payload);

struct SectionHeader {
    static constexpr qint64 Size = 68;
    qint32 SectionLen = 0; // from the first byte of this header to the end of the section
    QByteArray FromVersion;
    QByteArray ToVersion;

    bool read(QIODevice &content);
    QByteArray encode() const;
};

struct FileRecord {
    static constexpr qint64 Size = 285;
    QByteArray FileName; // relative path; backslashes separate folders
    FileIdentity OldIdentity;
    FileIdentity NewIdentity;
    qint32 FileDate = 0; // DOS date (high 16 bits) and time (low 16 bits), local time
    quint8 Kind = 0;

    // False when fewer than Size bytes arrive.
    bool read(QIODevice &content);
    QByteArray encode() const;

    // FileName as text with "/" as the folder separator.
    QString relativePath() const;
};

// DOS date and time (local time) and back. Times outside 1980..2107 are clamped to that range;
// a value that is no valid date gives an invalid QDateTime.
qint32 ToDosDateTime(const QDateTime &time);
QDateTime FromDosDateTime(qint32 dosDateTime);

// Reads the section header at the content's position and checks that the section is no shorter
// than its header and ends within the content. Returns where the section ends, or nothing.
std::optional<qint64> ReadSection(QIODevice &content, SectionHeader &header);

// Where the payload after a record lies. Whole-content kinds carry NewIdentity.SizeLow bytes, a
// deletion none; every other kind (differences, execute bits, kinds this updater does not know)
// carries a 4-byte length and that many bytes.
struct PayloadExtent {
    bool hasLength = false; // the payload begins with its 4-byte length field
    qint64 length = 0;      // the bytes after the length field (or the whole content)
    qint64 end = 0;         // where the next record starts
};
// Reads the extent of the payload of `record`, the content positioned right after the record;
// leaves the position after the length field. Nothing when the length field is cut short or
// negative, or the payload runs past `sectionEnd`. The one place a record's length is read.
std::optional<PayloadExtent> ReadPayloadExtent(const FileRecord &record, QIODevice &content, qint64 sectionEnd);

// One file entry of a package content, as found by ListPackageContent.
struct PackageEntry {
    int section = 0;
    SectionHeader header;
    FileRecord record;
    qint64 payloadOffset = 0; // where the payload begins in the content
    qint64 payloadSize = 0;   // bytes from payloadOffset to the next record
};

// Walks the sections and file records of a decoded package content without applying anything.
// Returns nothing when the content is not laid out as sections of whole records.
std::optional<std::vector<PackageEntry>> ListPackageContent(QIODevice &content);

} // namespace tavrin
