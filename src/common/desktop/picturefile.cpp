#include "common/desktop/picturefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace tavrin {

namespace {

quint32 le32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

QImage decode(const QByteArray &data, const char *format)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

} // namespace

QImage firstAniFrame(const QByteArray &data)
{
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
        if (size > quint32(data.size() - body))
            break;
        if (id == "LIST" && size >= 4 && data.mid(body, 4) == "fram") {
            qsizetype inner = body + 4;
            while (inner + 8 <= body + qsizetype(size)) {
                const quint32 frameSize = le32(data, inner + 4);
                if (frameSize > quint32(body + size - inner - 8))
                    break;
                if (data.mid(inner, 4) == "icon")
                    frames << data.mid(inner + 8, frameSize);
                inner += 8 + frameSize + (frameSize & 1);
            }
        } else if (id == "seq " && size >= 4) {
            firstInSequence = le32(data, body);
        }
        at = body + size + (size & 1);
    }
    if (frames.isEmpty())
        return {};
    const qsizetype index = (firstInSequence >= 0 && firstInSequence < frames.size()) ? firstInSequence : 0;
    return decode(frames.at(index), "ico");
}

QStringList pictureFileExtensions()
{
    return {QStringLiteral("bmp"), QStringLiteral("ico"), QStringLiteral("gif"), QStringLiteral("jpg"),
            QStringLiteral("jpeg"), QStringLiteral("ani"), QStringLiteral("wmf"), QStringLiteral("emf")};
}

QImage loadPictureFile(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    static const QStringList known = pictureFileExtensions();
    if (!known.contains(extension))
        throw PictureError(Message(msg::msspicext, {extension}));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(Message(msg::msspicopen, {path, file.errorString()}));
    const QByteArray data = file.readAll();

    QImage image;
    if (extension == QLatin1String("ani"))
        image = firstAniFrame(data);
    else if (extension == QLatin1String("wmf"))
        image = renderWindowsMetafile(data);
    else if (extension == QLatin1String("emf"))
        image = renderEnhancedMetafile(data);
    else if (extension == QLatin1String("jpeg"))
        image = decode(data, "jpg");
    else
        image = decode(data, extension.toLatin1().constData());

    if (image.isNull())
        throw PictureError(Message(msg::msspicbad, {path}));
    return image;
}

} // namespace tavrin
