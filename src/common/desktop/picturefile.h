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

// Loads a picture file, choosing the decoder by the file's extension (letter case ignored):
// .bmp, .ico, .gif, .jpg/.jpeg, .png, .webp, .svg (drawn at its own size) and .tif/.tiff decoded
// as such (WebP and TIFF by Qt's image format plugins, SVG by Qt SVG's); .ani gives its first
// frame; .wmf and .emf are drawn by our small metafile renderer. Throws PictureError for another extension, a missing or
// unreadable file, or content the chosen decoder cannot read.
QImage loadPictureFile(const QString &path);

// The extensions (lower case, without the dot) that loadPictureFile() decodes.
QStringList pictureFileExtensions();

// The first frame of an animated cursor (RIFF "ACON"): the frame that the sequence shows first,
// or the first stored frame when there is no sequence. Null image when the data is not an ANI.
QImage firstAniFrame(const QByteArray &data);

// Draws a Windows metafile (WMF, with or without placeable header) or an enhanced metafile (EMF)
// onto a transparent image of its own size. Covered: the window and viewport mapping, pens,
// solid and hollow brushes, stock objects, move/line, rectangle, rounded rectangle, ellipse,
// polygon and polyline records; other records are skipped. Null image when the header is bad.
QImage renderWindowsMetafile(const QByteArray &data);
QImage renderEnhancedMetafile(const QByteArray &data);

} // namespace tavrin
