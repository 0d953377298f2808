// Picture files are whatever the user picks as a background: no bytes may crash the decoders that
// loadPictureFile() dispatches to, our metafile renderers and the animated-cursor reader above all.
// The first byte of an input picks the extension, the rest is the file's content.

#include "common/desktop/picturefile.h"

#include <QGuiApplication>
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Pictures larger than this are refused here, so that one input costs little memory and time; the
// parsing before the size check is the same.
constexpr int kFuzzMetafileSide = 512;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The renderers paint with QPainter, which wants the GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    QImageReader::setAllocationLimit(16); // megabytes: Qt's own decoders refuse larger pictures
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QStringList extensions = tavrin::pictureFileExtensions();
    const QString extension = extensions.at(data[0] % extensions.size());
    const QByteArray content(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QImage image = tavrin::decodePictureData(content, extension, kFuzzMetafileSide);
    if ((extension == QLatin1String("wmf") || extension == QLatin1String("emf")) && !image.isNull() &&
        (image.width() > kFuzzMetafileSide || image.height() > kFuzzMetafileSide))
        std::abort(); // larger than the renderer may make
    return 0;
}
