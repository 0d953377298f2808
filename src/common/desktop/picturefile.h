#pragma once

#include "common/error/error.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>


namespace tavrin {

// A picture that could not be loaded; the message names the file or the extension.
class PictureError : public Error {
public:
    using Error::Error;
};

// The largest side of a picture that a metafile's header may ask for; a larger one is taken for a
// damaged header.
inline constexpr int kLargestMetafileSide = 8192;

// The largest picture file that loadPictureFile() reads: far beyond any background picture or icon.
inline constexpr qint64 kLargestPictureFile = qint64(256) << 20;

// Decodes the content of a picture file as loadPictureFile() does for a file with this extension
// (lower case, without the dot); null image when the extension is unknown or the decoder cannot
// read the content. Metafiles may ask for at most `maxMetafileSide` pixels a side.
QImage decodePictureData(const QByteArray &data, const QString &extension,
                         int maxMetafileSide = kLargestMetafileSide);

// Loads a picture file, choosing the decoder by the file's extension (letter case ignored):
// .bmp, .ico, .gif, .jpg/.jpeg, .png, .webp, .svg (drawn at its own size) and .tif/.tiff decoded
// as such (WebP and TIFF by Qt's image format plugins, SVG by Qt SVG's); .ani gives its first
// frame; .wmf and .emf are drawn by our small metafile renderer. Throws PictureError for another
// extension, a missing or unreadable file, a path that is no regular file (a FIFO is never waited
// for), a file larger than kLargestPictureFile, or content the chosen decoder cannot read.
QImage loadPictureFile(const QString &path);

// Loads the decoder (a plugin and its library) that loadPictureFile() uses for the extension of
// `path`, without touching the file; nothing for an extension that needs no plugin.
void loadPictureDecoder(const QString &path);

// The extensions (lower case, without the dot) that loadPictureFile() decodes.
QStringList pictureFileExtensions();

// The first frame of an animated cursor (RIFF "ACON"): the frame that the sequence shows first,
// or the first stored frame when there is no sequence. Null image when the data is not an ANI.
QImage firstAniFrame(const QByteArray &data);

// Draws a Windows metafile (WMF, with or without placeable header) or an enhanced metafile (EMF)
// onto a transparent image of its own size. Covered: the window and viewport mapping, pens,
// solid and hollow brushes, stock objects, move/line, rectangle, rounded rectangle, ellipse,
// polygon and polyline records; other records are skipped. Null image when the header is bad or
// asks for a side larger than `maxSide` pixels.
QImage renderWindowsMetafile(const QByteArray &data, int maxSide = kLargestMetafileSide);
QImage renderEnhancedMetafile(const QByteArray &data, int maxSide = kLargestMetafileSide);

} // namespace tavrin
