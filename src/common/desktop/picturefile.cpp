/*
 * Picks a decoder for a picture file by its lower-cased extension and turns the file's bytes into
 * a QImage. loadPictureFile checks the extension, reads the file through readRegularFile under a
 * size limit, turns each failed read status into a PictureError, and hands the bytes to
 * decodePictureData. That function sends ANI data to firstAniFrame, metafiles to their renderers,
 * and everything else to a QImageReader fixed to the Qt format that qtFormatOf names.
 * loadPictureDecoder uses the same mapping to load a format's plugin without reading any file.
 */
#include "common/desktop/picturefile.h"

#include "common/platform/regularfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace tavrin {

namespace {

// Reads four bytes at `at` as little-endian. Each caller first makes sure that at + 4 still lies
// inside `data`.
quint32 le32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

QImage decode(const QByteArray &data, const char *format)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, format);
    // The named format is used even when the content looks like another, so the extension alone
    // picks the decoder.
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

} // namespace

QImage firstAniFrame(const QByteArray &data)
{
    // Needs 12 bytes: "RIFF", a four-byte size that is never read, and "ACON". The walk below runs
    // to the end of `data` instead.
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "ACON")
        return {};
    QList<QByteArray> frames;
    qint64 firstInSequence = -1;
    // Walks the chunks of the RIFF body; a LIST "fram" holds one "icon" chunk per frame.
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const quint32 size = le32(data, at + 4);
        const qsizetype body = at + 8;
        // A chunk that claims more bytes than remain ends the walk. The keeps the frames gathered
        // so far.
        if (size > quint32(data.size() - body))
            break;
        if (id == "LIST" && size >= 4 && data.mid(body, 4) == "fram") {
            qsizetype inner = body + 4;
            while (inner + 8 <= body + qsizetype(size)) {
                const quint32 frameSize = le32(data, inner + 4);
                // The frame must fit in what is left of the LIST body after its own eight-byte
                // header.
                if (frameSize > quint32(body + size - inner - 8))
                    break;
                if (data.mid(inner, 4) == "icon")
                    frames << data.mid(inner + 8, frameSize);
                // Chunks are padded to an even length, so a 5-byte frame advances by 8 + 5 + 1 =
                // 14.
                inner += 8 + frameSize + (frameSize & 1);
            }
        } else if (id == "seq " && size >= 4) {
            // The "seq " chunk lists frame indices in showing order; only its first entry is used.
            firstInSequence = le32(data, body);
        }
        at = body + size + (size & 1);
    }
    if (frames.isEmpty())
        return {};
    // An index outside the stored frames falls back to frame 0. For example, index 5 with 3 frames
    // gives frame 0.
    const qsizetype index = (firstInSequence >= 0 && firstInSequence < frames.size()) ? firstInSequence : 0;
    // Each "icon" chunk is a whole ICO file.
    return decode(frames.at(index), "ico");
}

QStringList pictureFileExtensions()
{
    return {QStringLiteral("bmp"),  QStringLiteral("ico"), QStringLiteral("gif"), QStringLiteral("jpg"),
            QStringLiteral("jpeg"), QStringLiteral("ani"), QStringLiteral("wmf"), QStringLiteral("emf"),
            QStringLiteral("png"),  QStringLiteral("webp"), QStringLiteral("svg"), QStringLiteral("tif"),
            QStringLiteral("tiff")};
}

namespace {

// The Qt image format that decodes a file of this extension; empty for the metafiles, which our own
// renderer draws.
QByteArray qtFormatOf(const QString &extension)
{
    // Metafiles get no Qt format, so loadPictureDecoder loads nothing for them.
    if (extension == QLatin1String("wmf") || extension == QLatin1String("emf"))
        return {};
    if (extension == QLatin1String("ani"))
        return QByteArrayLiteral("ico");
    if (extension == QLatin1String("jpeg"))
        return QByteArrayLiteral("jpg");
    if (extension == QLatin1String("tif"))
        return QByteArrayLiteral("tiff");
    return extension.toLatin1();
}

} // namespace

void loadPictureDecoder(const QString &path)
{
    const QByteArray format = qtFormatOf(QFileInfo(path).suffix().toLower());
    if (format.isEmpty())
        return;
    // Asking a reader of empty data loads the format's plugin; the file is not touched.
    QBuffer nothing;
    QImageReader reader(&nothing, format);
    reader.setDecideFormatFromContent(false);
    (void)reader.canRead();
}

QImage decodePictureData(const QByteArray &data, const QString &extension, int maxMetafileSide)
{
    // Expects the extension in lower case: "PNG" gives a null image here, while loadPictureFile
    // lowers it first.
    if (!pictureFileExtensions().contains(extension))
        return {};
    if (extension == QLatin1String("ani"))
        return firstAniFrame(data);
    if (extension == QLatin1String("wmf"))
        return renderWindowsMetafile(data, maxMetafileSide);
    if (extension == QLatin1String("emf"))
        return renderEnhancedMetafile(data, maxMetafileSide);
    return decode(data, qtFormatOf(extension).constData());
}

QImage loadPictureFile(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    // Built once, at the first call.
    static const QStringList known = pictureFileExtensions();
    if (!known.contains(extension))
        throw PictureError(Message(msg::msspicext, {extension}));

    // Only a regular file is read, and never waited for (a FIFO would block the reader for ever).
    const RegularFileRead file = readRegularFile(path, kLargestPictureFile);
    switch (file.status) {
    case RegularFileRead::Status::Read:
        break;
    case RegularFileRead::Status::NotRegular:
        throw PictureError(Message(msg::msspicnotfile, {path}));
    case RegularFileRead::Status::TooLarge:
        // Shifting by 20 gives the limit in MiB: 256.
        throw PictureError(Message(msg::msspicsize, {path, QString::number(kLargestPictureFile >> 20)}));
    case RegularFileRead::Status::Missing:
    case RegularFileRead::Status::Unreadable:
        throw PictureError(Message(msg::msspicopen, {path, file.error}));
    }
    const QImage image = decodePictureData(file.bytes, extension);
    // A null image covers both a decoder failure and an ANI with no usable frame.
    if (image.isNull())
        throw PictureError(Message(msg::msspicbad, {path}));
    return image;
}

} // namespace tavrin
