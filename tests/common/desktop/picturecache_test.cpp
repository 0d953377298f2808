#include "common/desktop/picturecache.h"

#include "common/desktop/picturefile.h"

#include "../ui/qapplication_environment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

// A BMP picture of one colour; written in place when the file exists.
void writePicture(const QString &path, const QColor &colour, QSize size = QSize(8, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "BMP"));
}

class PictureCacheTest : public testing::Test {
protected:
    static QColor colourOf(const QImage &image) { return image.pixelColor(0, 0); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

TEST_F(PictureCacheTest, AnUnchangedFileIsDecodedOnce)
{
    writePicture(path("back.bmp"), Qt::red);
    PictureCache cache;
    const QImage first = cache.load(path("back.bmp"));
    EXPECT_EQ(colourOf(first), QColor(Qt::red));
    EXPECT_EQ(cache.load(path("back.bmp")).cacheKey(), first.cacheKey());
    EXPECT_EQ(cache.decodeCount(), 1);
}

// Each way a picture file changes between two drawings; the second load must give the new picture.
struct PictureChange {
    const char *what;
    void (*change)(const QString &file);
};

class ChangedPicture : public PictureCacheTest, public testing::WithParamInterface<PictureChange> {};

TEST_P(ChangedPicture, IsDecodedAgain)
{
    writePicture(path("back.bmp"), Qt::red);
    PictureCache cache;
    ASSERT_EQ(colourOf(cache.load(path("back.bmp"))), QColor(Qt::red));
    GetParam().change(path("back.bmp"));
    EXPECT_EQ(colourOf(cache.load(path("back.bmp"))), QColor(Qt::blue));
    EXPECT_EQ(cache.decodeCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedPicture,
    testing::Values(PictureChange{"rewrittenInPlaceOtherSize",
                                  [](const QString &file) { writePicture(file, Qt::blue, QSize(9, 9)); }},
                    // Same size, written again at once: the rename gives the file a new inode.
                    PictureChange{
                        "replacedByRename",
                        [](const QString &file) {
                            writePicture(file + QStringLiteral(".new.bmp"), Qt::blue);
                            ASSERT_EQ(
                                std::rename(QFile::encodeName(file + QStringLiteral(".new.bmp")).constData(),
                                            QFile::encodeName(file).constData()),
                                0);
                        }}),
    [](const testing::TestParamInfo<PictureChange> &info) { return std::string(info.param.what); });

TEST_F(PictureCacheTest, AFileThatIsGoneOrBrokenFailsAsWithoutTheCache)
{
    writePicture(path("back.bmp"), Qt::red);
    PictureCache cache;
    cache.load(path("back.bmp"));
    ASSERT_TRUE(QFile::remove(path("back.bmp")));
    QString uncached;
    try {
        loadPictureFile(path("back.bmp"));
    } catch (const PictureError &error) {
        uncached = error.text();
    }
    ASSERT_FALSE(uncached.isEmpty());
    try {
        cache.load(path("back.bmp"));
        ADD_FAILURE() << "a missing file loaded";
    } catch (const PictureError &error) {
        EXPECT_EQ(error.text(), uncached);
    }
    EXPECT_EQ(cache.size(), 0);

    QFile broken(path("back.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    EXPECT_THROW(cache.load(path("back.bmp")), PictureError);
    EXPECT_THROW(cache.load(path("back.png")), PictureError);
    EXPECT_EQ(cache.size(), 0);
}

TEST_F(PictureCacheTest, APictureDecodedAheadServesTheNextLoadOfTheSameFileAndSize)
{
    writePicture(path("back.bmp"), Qt::red, QSize(40, 20));
    PictureCache cache;
    cache.decodeAhead(path("back.bmp"), QSize(20, 10));
    const QImage ahead = cache.load(path("back.bmp"), QSize(20, 10));
    EXPECT_EQ(ahead.size(), QSize(20, 10));
    EXPECT_EQ(colourOf(ahead), QColor(Qt::red));
    EXPECT_EQ(cache.load(path("back.bmp"), QSize(20, 10)).cacheKey(), ahead.cacheKey());
    EXPECT_EQ(cache.decodeCount(), 1);

    // Asked for another file or another size, the picture decoded ahead is not taken.
    writePicture(path("other.bmp"), Qt::green);
    cache.decodeAhead(path("other.bmp"));
    EXPECT_EQ(colourOf(cache.load(path("back.bmp"))), QColor(Qt::red));
    cache.decodeAhead(path("back.bmp"), QSize(10, 5));
    EXPECT_EQ(cache.load(path("back.bmp"), QSize(30, 15)).size(), QSize(30, 15));

    // A file replaced after the work began is decoded again.
    cache.decodeAhead(path("back.bmp"));
    writePicture(path("back.bmp"), Qt::blue, QSize(9, 9));
    EXPECT_EQ(colourOf(cache.load(path("back.bmp"))), QColor(Qt::blue));

    // A broken file fails at the load as it would without the work ahead.
    QFile broken(path("broken.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    cache.decodeAhead(path("broken.bmp"));
    EXPECT_THROW(cache.load(path("broken.bmp")), PictureError);
}

TEST_F(PictureCacheTest, KeepsALargerPictureOnlyAtTheAskedSizeAndASmallerOneAsDecoded)
{
    writePicture(path("back.bmp"), Qt::red, QSize(40, 20));
    PictureCache cache(3);
    const QImage shrunk = cache.load(path("back.bmp"), QSize(20, 10));
    EXPECT_EQ(shrunk.size(), QSize(20, 10));
    EXPECT_EQ(colourOf(shrunk), QColor(Qt::red));
    EXPECT_EQ(cache.load(path("back.bmp")).size(), QSize(40, 20));
    EXPECT_EQ(cache.load(path("back.bmp"), QSize(80, 40)).size(), QSize(40, 20)) << "stretched when painted";
    EXPECT_EQ(cache.load(path("back.bmp"), QSize(20, 10)).cacheKey(), shrunk.cacheKey());
    EXPECT_EQ(cache.decodeCount(), 3);
}

TEST_F(PictureCacheTest, KeepsTheMostRecentlyUsedPicturesUpToItsBound)
{
    writePicture(path("a.bmp"), Qt::red);
    writePicture(path("b.bmp"), Qt::green);
    writePicture(path("c.bmp"), Qt::blue);
    PictureCache cache(2);
    cache.load(path("a.bmp"));
    cache.load(path("b.bmp"));
    cache.load(path("a.bmp")); // a is the most recent now; c pushes b out
    cache.load(path("c.bmp"));
    EXPECT_EQ(cache.size(), 2);
    EXPECT_EQ(cache.decodeCount(), 3);
    cache.load(path("a.bmp"));
    EXPECT_EQ(cache.decodeCount(), 3);
    cache.load(path("b.bmp"));
    EXPECT_EQ(cache.decodeCount(), 4);
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
}

// A background picture that is a FIFO no one writes: decoding ahead returns at once and the load
// reports the picture as unreadable, instead of the window thread waiting for a writer for ever.
// The alarm ends a test that would wait.
TEST_F(PictureCacheTest, AFifoIsNeverWaitedFor)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("back.bmp")).constData(), 0600), 0);
    PictureCache cache;
    ::alarm(20);
    cache.decodeAhead(path("back.bmp"), QSize(100, 100));
    EXPECT_THROW(cache.load(path("back.bmp"), QSize(100, 100)), PictureError);
    EXPECT_THROW(cache.load(path("back.bmp")), PictureError);
    ::alarm(0);
    EXPECT_EQ(cache.size(), 0);
}

} // namespace
} // namespace tavrin
