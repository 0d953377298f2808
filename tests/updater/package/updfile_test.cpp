/*
 * Tests the Upd package format byte by byte: the fixed 285-byte FileRecord and its round trip,
 * length-prefixed short strings, package text decoding, the 25-byte file header with its CRC and
 * refusal reasons, the walk over sections and records with their payload extents, and DOS date
 * conversion. le32, makeRecord and section build the raw bytes directly, so the tests can also
 * make malformed sections and records.
 */
#include "updater/package/crc32.h"
#include "updater/package/updfile.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

// Four little-endian bytes of a signed value, used as payload length prefixes, including negative
// ones.
QByteArray le32(qint32 value)
{
    QByteArray raw(4, '\0');
    qToLittleEndian(value, raw.data());
    return raw;
}

// Identities and date are fixed, so only name, kind and new size vary between records.
FileRecord makeRecord(const QByteArray &name, quint8 kind, quint32 newSize)
{
    FileRecord record;
    record.FileName = name;
    record.OldIdentity = {0x11223344, 1, 2};
    record.NewIdentity = {0xAABBCCDD, 0, newSize};
    record.FileDate = 0x5A8B6C21;
    record.Kind = kind;
    return record;
}

QByteArray section(const QByteArray &from, const QByteArray &to, const QByteArray &entries)
{
    SectionHeader header;
    // SectionLen counts the header itself plus the entries, so the section ends right after its
    // last entry.
    header.SectionLen = qint32(SectionHeader::Size + entries.size());
    header.FromVersion = from;
    header.ToVersion = to;
    return header.encode() + entries;
}

} // namespace

TEST(UpdFile, FileRecordHasTheFixedByteLayout)
{
    const FileRecord record = makeRecord("sub\\file.dll", 4, 77);
    const QByteArray raw = record.encode();
    // 285 bytes: a length byte and 255 name bytes, two identities of three 32-bit fields from
    // offset 256 and 268, the date at 280 and the kind at 284.
    ASSERT_EQ(raw.size(), 285);
    EXPECT_EQ(raw[0], char(12));
    EXPECT_EQ(raw.mid(1, 12), QByteArray("sub\\file.dll"));
    EXPECT_EQ(qFromLittleEndian<quint32>(raw.constData() + 256), 0x11223344u);
    EXPECT_EQ(qFromLittleEndian<quint32>(raw.constData() + 264), 2u);
    EXPECT_EQ(qFromLittleEndian<quint32>(raw.constData() + 268), 0xAABBCCDDu);
    EXPECT_EQ(qFromLittleEndian<quint32>(raw.constData() + 276), 77u);
    EXPECT_EQ(qFromLittleEndian<qint32>(raw.constData() + 280), 0x5A8B6C21);
    EXPECT_EQ(raw[284], char(4));

    QByteArray copy = raw;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    FileRecord back;
    ASSERT_TRUE(back.read(buffer));
    EXPECT_EQ(back.FileName, record.FileName);
    EXPECT_EQ(back.OldIdentity, record.OldIdentity);
    EXPECT_EQ(back.NewIdentity, record.NewIdentity);
    EXPECT_EQ(back.FileDate, record.FileDate);
    EXPECT_EQ(back.Kind, record.Kind);
    // relativePath turns the backslashes stored in the record into forward slashes.
    EXPECT_EQ(back.relativePath(), QStringLiteral("sub/file.dll"));

    // One byte short of a whole record must make read fail.
    QByteArray shortRaw = raw.left(284);
    QBuffer shortBuffer(&shortRaw);
    shortBuffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(back.read(shortBuffer));
}

TEST(UpdFile, ShortStringsIgnoreBytesPastTheirLengthAndClampOverlongLengths)
{
    char field[32];
    std::memset(field, 'x', sizeof field);
    field[0] = 3;
    // A length byte of 3 reads only three bytes of the field.
    EXPECT_EQ(ReadShortString(field, 31), QByteArray("xxx"));
    // 200 is past the 31-byte field, so the read is clamped to all 31 bytes.
    field[0] = char(200); // never written by a maker; read as the whole field
    EXPECT_EQ(ReadShortString(field, 31), QByteArray(31, 'x'));
    // 40 bytes do not fit, so 31 are stored with a length byte of 31.
    WriteShortString(field, 31, QByteArray(40, 'v'));
    EXPECT_EQ(quint8(field[0]), 31);
    EXPECT_EQ(ReadShortString(field, 31), QByteArray(31, 'v'));
}

TEST(UpdFile, PackageTextIsUtf8OrElseWindows1252)
{
    EXPECT_EQ(DecodePackageText("Men\xC3\xBC"), QString::fromUtf8("Menü"));
    // A lone \xFC is not valid UTF-8, so the whole text is read as Windows-1252, where \xFC is ü
    // and \x80 is €.
    EXPECT_EQ(DecodePackageText("Men\xFC \x80"), QString::fromUtf8("Menü €"));
}

TEST(UpdFile, HeaderCrcCoversEverythingFromTheFlagsOnAndAnyNonzeroFlagCounts)
{
    const QByteArray compressed("\x01\x02\x03\x04\x05", 5);
    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    // Flag values 7 and 0xFF, rather than 1, check that any nonzero byte reads as set; 1234 is the
    // stored decompressed size.
    ASSERT_TRUE(WriteUpdFile(out, {0, 7, 0xFF, 1234}, compressed));
    out.close();
    // 25 header bytes: a 15-byte label, a 4-byte CRC, two flag bytes and a 4-byte size, then the 5
    // compressed bytes.
    ASSERT_EQ(file.size(), 25 + 5);
    EXPECT_EQ(file.left(15), QByteArray("Update-32  1.04"));
    // The CRC at offset 15 covers every byte from offset 19 to the end of the file, the compressed
    // data included.
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 15),
              CalcCRC32(file.constData() + 19, file.size() - 19));

    QBuffer in(&file);
    in.open(QIODevice::ReadOnly);
    const auto header = ReadUpdHeader(in);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->allOrNothing());
    EXPECT_TRUE(header->newName());
    EXPECT_EQ(header->DecompressedSize, 1234);
    // Reading leaves the position right after the header, where the compressed data begins.
    EXPECT_EQ(in.pos(), 25);

    // Changing one label byte must make the header be refused.
    file[3] = 'X';
    in.seek(0);
    EXPECT_FALSE(ReadUpdHeader(in));
}

TEST(UpdFile, ListingSkipsUnknownKindsWithTheirLengthPrefixedPayload)
{
    const QByteArray added("new content");
    // Listed payload sizes include any 4-byte length prefix: kind 2 carries newSize bytes (11),
    // kinds 0, 9 and 1 carry a prefix plus its count (4+3, 4+0, 4+6), and kind 3 carries nothing.
    const QByteArray entries = makeRecord("a.txt", 2, quint32(added.size())).encode() + added +
                               makeRecord("odd0", 0, 0).encode() + le32(3) + "abc" +
                               makeRecord("gone.txt", 3, 0).encode() + makeRecord("odd9", 9, 0).encode() +
                               le32(0) + makeRecord("diff.bin", 1, 5).encode() + le32(6) + "dddddd";
    // The second section is empty, so all five entries come from the first and carry its ToVersion
    // "1.1".
    QByteArray content = section("1.0", "1.1", entries) + section("1.1", "1.2", QByteArray());
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    const auto listed = ListPackageContent(buffer);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 5u);
    const char *names[] = {"a.txt", "odd0", "gone.txt", "odd9", "diff.bin"};
    const qint64 payloads[] = {11, 7, 0, 4, 10};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ((*listed)[i].record.FileName, QByteArray(names[i]));
        EXPECT_EQ((*listed)[i].payloadSize, payloads[i]);
        EXPECT_EQ((*listed)[i].header.ToVersion, QByteArray("1.1"));
    }

    // A record whose payload runs past its section is refused.
    QByteArray broken = section("1.0", "1.1", makeRecord("a", 2, 100).encode() + "short");
    QBuffer brokenBuffer(&broken);
    brokenBuffer.open(QIODevice::ReadOnly);
    // The kind-2 record claims 100 new bytes while only 5 follow before the section ends.
    EXPECT_FALSE(ListPackageContent(brokenBuffer));
}

TEST(UpdFile, HeaderFaultsSayWhyAHeaderIsRefused)
{
    QByteArray good;
    QBuffer out(&good);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteUpdFile(out, {0, 0, 0, 10}, QByteArray("x")));
    QByteArray negative = good;
    qToLittleEndian(qint32(-1), negative.data() + UpdSizeOffset);
    QByteArray wrongLabel = good;
    wrongLabel[0] = 'u';
    // Cases check which fault is named: a wrong label is reported even when the rest is cut short,
    // while 5 bytes are too few even for the label and count as cut short.
    const struct {
        QByteArray bytes;
        bool accepted;
        UpdHeaderFault fault;
    } cases[] = {
        {good, true, UpdHeaderFault::None},
        {good.left(20), false, UpdHeaderFault::CutShort},
        {good.left(5), false, UpdHeaderFault::CutShort},
        {wrongLabel, false, UpdHeaderFault::WrongLabel},
        {wrongLabel.left(16), false, UpdHeaderFault::WrongLabel},
        {negative, false, UpdHeaderFault::NegativeSize},
    };
    for (const auto &c : cases) {
        QByteArray bytes = c.bytes;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        // Fault starts as CutShort, so the good case proves the reader writes None on success.
        UpdHeaderFault fault = UpdHeaderFault::CutShort;
        QByteArray label;
        EXPECT_EQ(ReadUpdHeader(in, &fault, &label).has_value(), c.accepted) << bytes.size();
        EXPECT_EQ(fault, c.fault) << bytes.size();
        // The label output holds the leading label bytes as read, fewer when the input is shorter.
        EXPECT_EQ(label, bytes.left(UpdIdLabelSize));
    }
}

TEST(UpdFile, SectionsAndPayloadExtentsMustLieWithinTheirBounds)
{
    struct Case {
        const char *what;
        QByteArray content;
        bool listed;
    };
    QByteArray shortSection = section("1.0", "1.1", QByteArray());
    // A SectionLen one byte smaller than the header cannot hold the header.
    qToLittleEndian(qint32(SectionHeader::Size - 1), shortSection.data());
    QByteArray longSection = section("1.0", "1.1", QByteArray());
    // A SectionLen 10 bytes past the available data.
    qToLittleEndian(qint32(SectionHeader::Size + 10), longSection.data());
    // Refused cases include a length prefix of -4, a kind-9 record with only 2 of its 4 prefix
    // bytes, a prefix of 3 with 2 bytes left even though a following section supplies more bytes,
    // and a kind-4 record needing 3 whole-content bytes with 2 left.
    const Case cases[] = {
        {"a whole section", section("1.0", "1.1", makeRecord("d", 1, 1).encode() + le32(2) + "ab"), true},
        {"a section shorter than its header", shortSection, false},
        {"a section past the end", longSection, false},
        {"a negative length", section("1.0", "1.1", makeRecord("d", 1, 1).encode() + le32(-4) + "abcd"), false},
        {"a length cut short", section("1.0", "1.1", makeRecord("d", 9, 1).encode() + "ab"), false},
        {"a length past the section",
         section("1.0", "1.1", makeRecord("d", 1, 1).encode() + le32(3) + "ab") + section("1.1", "1.2", "x"),
         false},
        {"a whole content past the section", section("1.0", "1.1", makeRecord("a", 4, 3).encode() + "ab"), false},
    };
    for (const Case &c : cases) {
        QByteArray content = c.content;
        QBuffer buffer(&content);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(ListPackageContent(buffer).has_value(), c.listed) << c.what;
    }

    // The extent itself: where the payload starts and ends.
    QByteArray content = section("1.0", "1.1", makeRecord("d", 1, 1).encode() + le32(2) + "ab");
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    SectionHeader header;
    // ReadSection fills the header and returns the position where the section ends.
    const std::optional<qint64> end = ReadSection(buffer, header);
    ASSERT_TRUE(end);
    EXPECT_EQ(*end, content.size());
    FileRecord record;
    ASSERT_TRUE(record.read(buffer));
    // For this kind-1 record the extent comes from the 4-byte prefix: length 2, ending at the
    // section end.
    const std::optional<PayloadExtent> extent = ReadPayloadExtent(record, buffer, *end);
    ASSERT_TRUE(extent);
    EXPECT_TRUE(extent->hasLength);
    EXPECT_EQ(extent->length, 2);
    EXPECT_EQ(extent->end, content.size());
    // The prefix has been consumed, so the position is at the start of the 2 payload bytes.
    EXPECT_EQ(buffer.pos(), content.size() - 2);
}

TEST(UpdFile, DosDateTimeRoundTripsToTwoSeconds)
{
    const QDateTime time(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::LocalTime);
    const qint32 dos = ToDosDateTime(time);
    // The high 16 bits hold years since 1980 from bit 9, the month from bit 5 and the day in bits
    // 0 to 4: 44<<9 | 2<<5 | 29.
    EXPECT_EQ(quint32(dos) >> 16, quint32((2024 - 1980) << 9 | 2 << 5 | 29));
    // 58 seconds is even, so it survives the two-second resolution unchanged.
    EXPECT_EQ(FromDosDateTime(dos), time);
    EXPECT_FALSE(FromDosDateTime(0).isValid()); // month 0
}
