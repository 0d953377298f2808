#include "common/desktop/picturefile.h"

#include "../ui/qapplication_environment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

class LittleEndianWriter {
public:
    LittleEndianWriter &u16(quint16 v) { return put(v); }
    LittleEndianWriter &u32(quint32 v) { return put(v); }
    LittleEndianWriter &bytes(const QByteArray &b)
    {
        data.append(b);
        return *this;
    }
    QByteArray data;

private:
    template <typename T> LittleEndianWriter &put(T v)
    {
        char raw[sizeof(T)];
        qToLittleEndian(v, raw);
        data.append(raw, sizeof(T));
        return *this;
    }
};

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray riffChunk(const QByteArray &id, const QByteArray &body)
{
    LittleEndianWriter w;
    w.bytes(id).u32(quint32(body.size())).bytes(body);
    if (body.size() % 2)
        w.data.append('\0');
    return w.data;
}

// An animated cursor of two frames whose sequence shows the second frame first.
QByteArray twoFrameAni()
{
    LittleEndianWriter header;
    header.u32(36).u32(2).u32(2).u32(0).u32(0).u32(0).u32(0).u32(10).u32(3); // AF_ICON | AF_SEQUENCE
    LittleEndianWriter seq;
    seq.u32(1).u32(0);
    const QByteArray frames = QByteArray("fram") +
                              riffChunk("icon", encoded(filled({32, 32}, Qt::red), "ico")) +
                              riffChunk("icon", encoded(filled({32, 32}, Qt::blue), "ico"));
    const QByteArray body = QByteArray("ACON") + riffChunk("anih", header.data) +
                            riffChunk("seq ", seq.data) + riffChunk("LIST", frames);
    return riffChunk("RIFF", body);
}

// WMF with placeable header, 100 x 50 at 96 units per inch: a red rectangle over the left half.
QByteArray redHalfWmf()
{
    LittleEndianWriter w;
    w.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(100).u16(50).u16(96).u32(0).u16(0);
    w.u16(1).u16(9).u16(0x300).u32(0).u16(2).u32(0).u16(0);
    w.u32(7).u16(0x02FC).u16(0).u32(0x000000FF).u16(0); // solid red brush -> object 0
    w.u32(4).u16(0x012D).u16(0);                        // select it
    w.u32(8).u16(0x02FA).u16(5).u16(0).u16(0).u32(0);   // null pen -> object 1
    w.u32(4).u16(0x012D).u16(1);
    w.u32(7).u16(0x041B).u16(50).u16(50).u16(0).u16(0); // rectangle 0,0 .. 50,50
    w.u32(3).u16(0);                                    // end
    return w.data;
}

// EMF of 80 x 40 device pixels: a green rectangle over the right half.
QByteArray greenHalfEmf()
{
    LittleEndianWriter w;
    w.u32(1).u32(88).u32(0).u32(0).u32(79).u32(39);               // header, bounds
    w.u32(0).u32(0).u32(2116).u32(1058);                          // frame (0.01 mm)
    w.bytes(" EMF").u32(0x10000).u32(0).u32(0).u16(2).u16(0);     // signature .. handles, reserved
    w.u32(0).u32(0).u32(0).u32(1280).u32(1024).u32(338).u32(270); // description, palette, device, mm
    w.u32(39).u32(24).u32(1).u32(0).u32(0x0000FF00).u32(0);       // brush 1: solid green
    w.u32(37).u32(12).u32(1);                                     // select it
    w.u32(37).u32(12).u32(0x80000008);                            // stock NULL_PEN
    w.u32(43).u32(24).u32(40).u32(0).u32(79).u32(39);             // rectangle 40,0 .. 79,39
    w.u32(14).u32(20).u32(0).u32(16).u32(20);                     // end
    return w.data;
}

class PictureFile : public testing::Test {
protected:
    QString write(const QString &name, const QByteArray &data)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(PictureFile, DecodesEachFormatChosenByItsExtension)
{
    const QImage source = filled({40, 30}, QColor(10, 200, 30));
    struct Case {
        QString name;
        const char *format;
    };
    for (const Case &c : {Case{"pic.bmp", "bmp"}, Case{"PIC.BMP", "bmp"}, Case{"pic.jpg", "jpg"},
                          Case{"pic.jpeg", "jpg"}, Case{"pic.ico", "ico"}, Case{"pic.png", "png"},
                          Case{"pic.webp", "webp"}, Case{"pic.tif", "tiff"}, Case{"pic.TIFF", "tiff"}}) {
        const QImage image = loadPictureFile(write(c.name, encoded(source, c.format)));
        EXPECT_EQ(image.size(), source.size()) << c.name.toStdString();
        const QColor pixel = image.pixelColor(20, 15);
        EXPECT_NEAR(pixel.green(), 200, 8) << c.name.toStdString();
        EXPECT_NEAR(pixel.red(), 10, 8) << c.name.toStdString();
    }
    // Qt writes no GIF; a minimal 1 x 1 GIF in one colour stands in.
    const QByteArray gif = QByteArray::fromHex(
        "47494638396101000100800000ff000000000021f90400000000002c00000000010001000002024401003b");
    EXPECT_EQ(loadPictureFile(write(QStringLiteral("dot.gif"), gif)).pixelColor(0, 0), QColor(Qt::red));
    // An SVG is drawn at its own size.
    const QImage svg = loadPictureFile(
        write(QStringLiteral("box.svg"), "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
                                         "<rect width='40' height='30' fill='#0ac81e'/></svg>"));
    EXPECT_EQ(svg.size(), source.size());
    EXPECT_EQ(svg.pixelColor(20, 15).rgb(), QColor(10, 200, 30).rgb());
}

TEST_F(PictureFile, ContentIsDecodedAsTheExtensionSays)
{
    // A JPEG stored under .bmp is not a bitmap: the load fails rather than guessing.
    const QString path = write(QStringLiteral("jpeg-inside.bmp"), encoded(filled({8, 8}, Qt::red), "jpg"));
    EXPECT_THROW(loadPictureFile(path), PictureError);
}

TEST_F(PictureFile, RefusesUnknownExtensionsMissingAndBrokenFiles)
{
    const QString psd = write(QStringLiteral("pic.psd"), encoded(filled({4, 4}, Qt::red), "png"));
    try {
        loadPictureFile(psd);
        ADD_FAILURE() << "a .psd loaded";
    } catch (const PictureError &e) {
        EXPECT_TRUE(e.text().contains(QLatin1String(".psd")));
    }
    try {
        loadPictureFile(dir.filePath(QStringLiteral("missing.jpg")));
        ADD_FAILURE() << "a missing file loaded";
    } catch (const PictureError &e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("missing.jpg")));
    }
    EXPECT_THROW(loadPictureFile(write(QStringLiteral("broken.jpg"), "not a picture")), PictureError);
    EXPECT_THROW(loadPictureFile(write(QStringLiteral("broken.ani"), "RIFF\4\0\0\0ACON")), PictureError);
    EXPECT_THROW(loadPictureFile(write(QStringLiteral("broken.wmf"), QByteArray(40, 'x'))), PictureError);
    EXPECT_THROW(loadPictureFile(write(QStringLiteral("broken.emf"), QByteArray(40, 'x'))), PictureError);
}

TEST_F(PictureFile, AnimatedCursorShowsTheFirstFrameOfItsSequence)
{
    const QImage image = loadPictureFile(write(QStringLiteral("busy.ani"), twoFrameAni()));
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::blue));
}

TEST_F(PictureFile, MetafilesAreDrawnAtTheirOwnSize)
{
    const QImage wmf = loadPictureFile(write(QStringLiteral("half.wmf"), redHalfWmf()));
    ASSERT_EQ(wmf.size(), QSize(100, 50));
    EXPECT_EQ(wmf.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(wmf.pixelColor(48, 48), QColor(Qt::red));
    EXPECT_EQ(wmf.pixelColor(75, 25).alpha(), 0);

    const QImage emf = loadPictureFile(write(QStringLiteral("half.emf"), greenHalfEmf()));
    ASSERT_EQ(emf.size(), QSize(80, 40));
    EXPECT_EQ(emf.pixelColor(60, 20), QColor(Qt::green));
    EXPECT_EQ(emf.pixelColor(79, 39), QColor(Qt::green));
    EXPECT_EQ(emf.pixelColor(10, 20).alpha(), 0);
}

// A background picture that is no regular file, or far beyond any real size, is refused at once,
// without waiting for a FIFO's writer or reading the file; the alarm ends a test that would wait.
TEST_F(PictureFile, APathThatIsNoRegularFileOrFarTooLargeIsRefusedAtOnce)
{
    const QString fifo = dir.filePath(QStringLiteral("back.bmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));
    const QString huge = write(QStringLiteral("huge.bmp"), encoded(filled({4, 4}, Qt::red), "bmp"));
    ASSERT_TRUE(QFile::resize(huge, kLargestPictureFile + 1)); // sparse: costs no disk
    ::alarm(20);
    for (const QString &path : {fifo, dir.filePath(QStringLiteral("folder.bmp")), huge})
        EXPECT_THROW(loadPictureFile(path), PictureError) << path.toStdString();
    ::alarm(0);
}

TEST(PictureData, DispatchesByTheExtensionAsTheFileLoaderDoes)
{
    EXPECT_EQ(decodePictureData(redHalfWmf(), QStringLiteral("wmf")).size(), QSize(100, 50));
    EXPECT_TRUE(decodePictureData(redHalfWmf(), QStringLiteral("wmf"), 99).isNull()) << "wider than allowed";
    EXPECT_EQ(decodePictureData(greenHalfEmf(), QStringLiteral("emf")).size(), QSize(80, 40));
    EXPECT_TRUE(decodePictureData(greenHalfEmf(), QStringLiteral("emf"), 39).isNull()) << "taller than allowed";
    EXPECT_EQ(decodePictureData(encoded(filled({3, 2}, Qt::red), "jpg"), QStringLiteral("jpeg")).size(), QSize(3, 2));
    EXPECT_TRUE(decodePictureData(redHalfWmf(), QStringLiteral("png")).isNull()) << "no such extension";
}

// An EMF object whose index lies beyond the header's handle count is no object of the picture: it
// is ignored (the table never grows to what a damaged index names).
TEST(PictureData, AnEnhancedMetafileObjectBeyondTheHandleCountIsIgnored)
{
    LittleEndianWriter w;
    w.u32(1).u32(88).u32(0).u32(0).u32(79).u32(39);
    w.u32(0).u32(0).u32(2116).u32(1058);
    w.bytes(" EMF").u32(0x10000).u32(0).u32(0).u16(2).u16(0); // two handles: indexes 0 and 1
    w.u32(0).u32(0).u32(0).u32(1280).u32(1024).u32(338).u32(270);
    w.u32(39).u32(24).u32(5).u32(0).u32(0x0000FF00).u32(0); // brush 5: solid green, beyond the table
    w.u32(37).u32(12).u32(5);
    w.u32(37).u32(12).u32(0x80000008);
    w.u32(43).u32(24).u32(40).u32(0).u32(79).u32(39);
    w.u32(14).u32(20).u32(0).u32(16).u32(20);
    const QImage image = decodePictureData(w.data, QStringLiteral("emf"));
    ASSERT_EQ(image.size(), QSize(80, 40));
    EXPECT_NE(image.pixelColor(60, 20), QColor(Qt::green)) << "the brush beyond the table was selected";
    EXPECT_EQ(decodePictureData(greenHalfEmf(), QStringLiteral("emf")).pixelColor(60, 20), QColor(Qt::green));
}

} // namespace
} // namespace tavrin
