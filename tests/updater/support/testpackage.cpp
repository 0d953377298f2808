/*
 * Implements TestPackage: each record is encoded with FileRecord as soon as it is added and
 * appended, with its payload, to the last section; content() prefixes each section with its
 * SectionHeader, and build() compresses that content with EncodeLh5 and writes it behind an Upd
 * header. Identities are the CRC-32 and size of the claimed contents, and difference payloads wrap
 * a MakeDifferences stream with a length and CRC.
 */
#include "testpackage.h"

#include "tools/updpack/differencegenerator.h"
#include "updater/package/lh5encoder.h"
#include "updater/package/crc32.h"
#include "updater/package/updfile.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace tavrin::test {
namespace {

// The middle identity field is always 0; empty data gives CRC-32 of nothing and size 0.
FileIdentity identityOf(const QByteArray &data)
{
    return {CalcCRC32(data.constData(), data.size()), 0, quint32(data.size())};
}

} // namespace

QByteArray int32Bytes(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray differencePayload(const QByteArray &stream, std::optional<quint32> crc)
{
    QByteArray crcBytes(4, '\0');
    // A given crc replaces the computed one, so tests can plant a wrong checksum.
    qToLittleEndian(crc.value_or(CalcCRC32(stream.constData(), stream.size())), crcBytes.data());
    // The prefix counts the stream plus its 4 CRC bytes: a 10-byte stream gets a prefix of 14 and
    // an 18-byte payload.
    return int32Bytes(qint32(stream.size() + 4)) + stream + crcBytes;
}

TestPackage &TestPackage::section(const QByteArray &fromVersion, const QByteArray &toVersion)
{
    m_sections.push_back({fromVersion, toVersion, {}});
    return *this;
}

TestPackage &TestPackage::raw(const QString &name, quint8 kind, const QByteArray &claimedOld,
                              const QByteArray &claimedNew, const QByteArray &payload)
{
    // Records added before any section go into a default "1.0" to "1.1" section.
    if (m_sections.empty())
        section("1.0", "1.1");
    FileRecord record;
    record.FileName = EncodePackageText(name);
    record.OldIdentity = identityOf(claimedOld);
    record.NewIdentity = identityOf(claimedNew);
    // The time is read now, so stamped() changes only records added after it.
    record.FileDate = ToDosDateTime(m_time);
    record.Kind = kind;
    m_sections.back().records += record.encode() + payload;
    return *this;
}

TestPackage &TestPackage::add(const QString &name, const QByteArray &content)
{
    // Add and Replace payloads are the raw content with no length prefix; the claimed old content
    // is empty.
    return raw(name, quint8(FileKind::Add), {}, content, content);
}

TestPackage &TestPackage::replace(const QString &name, const QByteArray &content)
{
    return raw(name, quint8(FileKind::Replace), {}, content, content);
}

TestPackage &TestPackage::remove(const QString &name)
{
    return raw(name, quint8(FileKind::Delete), {}, {}, {});
}

TestPackage &TestPackage::difference(const QString &name, const QByteArray &oldContent,
                                     const QByteArray &newContent)
{
    return differenceWithIdentities(name, oldContent, newContent, oldContent, newContent);
}

TestPackage &TestPackage::differenceWithIdentities(const QString &name, const QByteArray &claimedOld,
                                                   const QByteArray &claimedNew, const QByteArray &diffFrom,
                                                   const QByteArray &diffTo)
{
    // Claimed identities and the contents the difference is built from are kept apart, so a record
    // can claim versions its stream does not match.
    return raw(name, quint8(FileKind::Difference), claimedOld, claimedNew,
               differencePayload(MakeDifferences(diffFrom, diffTo)));
}

TestPackage &TestPackage::unknownKind(const QString &name, quint8 kind, const QByteArray &payload)
{
    // Unknown kinds carry a 4-byte length so a reader can skip them.
    return raw(name, kind, {}, {}, int32Bytes(qint32(payload.size())) + payload);
}

TestPackage &TestPackage::stamped(const QDateTime &time)
{
    m_time = time;
    return *this;
}

QByteArray TestPackage::content() const
{
    QByteArray content;
    for (const Section &section : m_sections) {
        SectionHeader header;
        // SectionLen includes the header's own size, matching what the reader expects.
        header.SectionLen = qint32(SectionHeader::Size + section.records.size());
        header.FromVersion = section.from;
        header.ToVersion = section.to;
        content += header.encode() + section.records;
    }
    return content;
}

QByteArray TestPackage::build(bool allOrNothing, bool newName) const
{
    const QByteArray plain = content();
    UpdHeader header;
    header.AllOrNothing = allOrNothing ? 1 : 0;
    header.NewName = newName ? 1 : 0;
    // The header records the size of the uncompressed content, which the reader checks after
    // decompressing.
    header.DecompressedSize = qint32(plain.size());
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    WriteUpdFile(file, header, EncodeLh5(plain));
    return file.data();
}

bool TestPackage::writeTo(const QString &path, bool allOrNothing, bool newName) const
{
    QFile file(path);
    const QByteArray bytes = build(allOrNothing, newName);
    // Truncate makes a rewrite replace a longer file from an earlier run completely.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QDateTime dosRounded(const QDateTime &time)
{
    // The round trip through the DOS format drops odd seconds and milliseconds, giving the time a
    // file record can actually keep.
    return FromDosDateTime(ToDosDateTime(time));
}

} // namespace tavrin::test
