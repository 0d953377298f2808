#include "tools/updpack/testdata.h"
#include "updater/package/bufferops.h"
#include "updater/package/lh5encoder.h"
#include "updater/package/lh5decoder.h"
#include "updater/package/lzharchive.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::test;

namespace {

struct Input {
    const char *name;
    QByteArray data;
};

std::vector<Input> inputs()
{
    return {
        {"empty", QByteArray()},
        {"one byte", "x"},
        {"two bytes", "xy"},
        {"zeros", QByteArray(200000, '\0')},
        {"one byte value per block", QByteArray(70000, 'a') + QByteArray(70000, 'b')},
        {"random", randomBytes(50000, 1)},
        {"text", textLike(300000, 2)},
        {"program", programLike(400000, 3)},
        {"period of the window", randomBytes(8192, 4).repeated(5)},
        {"period just past the window", randomBytes(8193, 5).repeated(4)},
        {"all byte values",
         [] {
             QByteArray all;
             for (int round = 0; round < 50; ++round)
                 for (int b = 0; b < 256; ++b)
                     all += char(b) + QByteArray(round % 7, char(b));
             return all;
         }()},
    };
}

} // namespace

TEST(EncodeLh5, RoundTripsThroughTheDecoderAndCompresses)
{
    for (const Input &input : inputs()) {
        const QByteArray compressed = EncodeLh5(input.data);
        EXPECT_EQ(decodeLh5Bytes(compressed, input.data.size()), input.data) << input.name;
    }
    EXPECT_LT(EncodeLh5(QByteArray(200000, '\0')).size(), 200);
    EXPECT_LT(EncodeLh5(textLike(300000, 2)).size(), 300000 / 3);
}

TEST(EncodeLh5, TheQuickEstimateIsCloseAboveTheEncodedSize)
{
    // The estimate (one lazy parse) is what the maker compares alternatives by; the encoder's
    // priced parse writes no more than it (on text some per cent less), and random bytes cost
    // their own size in both.
    for (const Input &input : inputs()) {
        if (input.data.size() < 10000)
            continue;
        const qint64 encoded = EncodeLh5(input.data).size();
        const qint64 estimate = EstimateLh5Size(input.data);
        EXPECT_LE(encoded, estimate + 8) << input.name;
        EXPECT_GE(double(encoded), 0.8 * double(estimate)) << input.name;
    }
    EXPECT_GE(EstimateLh5Size(randomBytes(50000, 1)), 50000);
    const QByteArray text = textLike(300000, 2);
    EXPECT_LT(double(EncodeLh5(text).size()), 0.97 * double(EstimateLh5Size(text)));
}

TEST(EncodeLh5, ACutStreamIsADecoderError)
{
    // Cut in half, the stream runs out long before the announced size: the decoder stops with an
    // error instead of padding the rest from zero bits.
    const QByteArray data = textLike(100000, 8);
    const QByteArray compressed = EncodeLh5(data);
    EXPECT_THROW(decodeLh5Bytes(compressed.left(compressed.size() / 2), data.size()), Lh5Error);
    // Whole, it decodes exactly, also when it ends right at a byte boundary.
    EXPECT_EQ(decodeLh5Bytes(compressed, data.size()), data);
}

TEST(EncodeLh5, AnotherLhaProgramExtractsOurStreams)
{
    const QString lhasa = QStandardPaths::findExecutable(QStringLiteral("lhasa"));
    ASSERT_FALSE(lhasa.isEmpty()) << "lhasa (Debian package lhasa) is needed; scripts/setup.sh installs it";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Input &input : inputs()) {
        if (input.data.isEmpty())
            continue; // an empty member is stored, not compressed
        const QByteArray archive = writeLzhArchive("member.bin", EncodeLh5(input.data), input.data);
        QFile file(dir.filePath(QStringLiteral("test.lzh")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(archive);
        file.close();
        QProcess extractor;
        extractor.start(lhasa, {QStringLiteral("pq"), file.fileName()});
        ASSERT_TRUE(extractor.waitForFinished(60000));
        EXPECT_EQ(extractor.exitCode(), 0) << input.name;
        EXPECT_EQ(extractor.readAllStandardOutput(), input.data) << input.name;
        // lhasa's own check of the CRC-16 and the length must pass as well.
        QProcess tester;
        tester.start(lhasa, {QStringLiteral("t"), file.fileName()});
        ASSERT_TRUE(tester.waitForFinished(60000));
        EXPECT_EQ(tester.exitCode(), 0) << input.name << tester.readAllStandardOutput().toStdString();
    }
}
