/*
 * Reads an Upd file held in memory: it parses the header, checks the package CRC over the bytes
 * from UpdCrcStart to the end, LH5-decodes the content starting at UpdSizeOffset and splits it
 * into entries. Every failure is raised as a PackError.
 */
#include "tools/updpack/packagereader.h"

#include "updater/package/crc32.h"
#include "updater/package/lh5decoder.h"

#include <QBuffer>

namespace tavrin {

DecodedPackage ReadPackage(const QByteArray &updFile)
{
    // QBuffer needs a non-const QByteArray, so the const input is copied.
    QByteArray copy = updFile;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    DecodedPackage package;
    UpdHeaderFault fault = UpdHeaderFault::None;
    const auto header = ReadUpdHeader(in, &fault);
    // The negative-size fault is tested before the empty header so that it gets its own message.
    if (fault == UpdHeaderFault::NegativeSize)
        throw PackError(QStringLiteral("The package header declares a negative content size"));
    if (!header)
        throw PackError(QStringLiteral("This is no Upd file (its ID label is missing)"));
    package.header = *header;
    if (CalcCRC32(updFile.constData() + UpdCrcStart, updFile.size() - UpdCrcStart) != header->PackageCrc)
        throw PackError(QStringLiteral("The package CRC does not match: the file is damaged"));
    QBuffer content(&package.content);
    content.open(QIODevice::WriteOnly);
    // Decoding starts at UpdSizeOffset, not wherever header reading left the stream.
    in.seek(UpdSizeOffset);
    try {
        DecodeLh5(in, content);
    } catch (const Lh5Error &error) {
        throw PackError(
            QStringLiteral("The package content cannot be decoded: %1").arg(error.text()));
    }
    content.close();
    // The decoded content is reopened for reading so that it can be split into entries.
    QBuffer reader(&package.content);
    reader.open(QIODevice::ReadOnly);
    auto entries = ListPackageContent(reader);
    if (!entries)
        throw PackError(QStringLiteral("The package content is not a sequence of whole sections"));
    package.entries = std::move(*entries);
    return package;
}

} // namespace tavrin
