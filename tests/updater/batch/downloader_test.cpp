/*
 * Checks that Downloader saves a URL into a local file and replaces the file only when a transfer
 * succeeds. Each test starts with an earlier package already written in a temporary folder. A
 * small local server serves the same body at "/whole" and "/half", and the second list it is given
 * names "/half". Each test calls DownloadFile and then reads the local file back.
 */
#include "updater/batch/downloader.h"

#include "foldertree.h"
#include "testapplication.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary folder could not be made, the test stops before it writes the earlier
        // package.
        ASSERT_TRUE(m_dir.isValid());
        m_local = m_dir.filePath(QStringLiteral("tavrindesk.upd"));
        ASSERT_TRUE(test::writeFile(m_local, "the package from last time"));
    }
    // The application object exists before the server and the downloader are made.
    struct ApplicationFirst {
        ApplicationFirst() { test::testApplication(); }
    } m_application;
    QTemporaryDir m_dir;
    QString m_local;
    // Sixteen bytes repeated 20000 times give a body of 320000 bytes.
    const QByteArray m_body = QByteArray("0123456789abcdef").repeated(20000);
    test::TinyServer m_server{{{"/whole", m_body}, {"/half", m_body}}, {"/half"}};
    Downloader m_downloader;
};

TEST_F(DownloaderTest, AWholeTransferReplacesTheLocalFileAndReportsProgress)
{
    qint64 lastReceived = 0;
    // The lambda keeps only the last count received, so the check below sees the final report.
    QObject::connect(&m_downloader, &Downloader::progress,
                     [&](qint64 received, qint64) { lastReceived = received; });
    EXPECT_TRUE(m_downloader.DownloadFile(m_server.url("/whole"), m_local))
        << m_downloader.lastError().toStdString();
    EXPECT_EQ(test::readFile(m_local), m_body);
    // The last progress report must count the whole body, which is 320000 bytes.
    EXPECT_EQ(lastReceived, m_body.size());
}

TEST_F(DownloaderTest, ATransferThatBreaksOffOrFailsKeepsTheEarlierFile)
{
    // Both a path in the server's second list and a path the server does not serve must fail and
    // leave the earlier content unchanged.
    for (const char *path : {"/half", "/missing"}) {
        EXPECT_FALSE(m_downloader.DownloadFile(m_server.url(path), m_local)) << path;
        EXPECT_EQ(test::readFile(m_local), QByteArray("the package from last time")) << path;
    }
    EXPECT_TRUE(m_dir.isValid());
    // The folder must hold only the original file after both failures.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tavrindesk.upd")})
        << "no partial file stays behind";
}

TEST_F(DownloaderTest, PlainHttpToAnotherMachineIsNotEvenTried)
{
    // A plain http URL to a host other than the local server must fail and leave the earlier
    // package as it was.
    EXPECT_FALSE(m_downloader.DownloadFile(QUrl(QStringLiteral("http://192.0.2.1/update/x")), m_local));
    EXPECT_EQ(test::readFile(m_local), QByteArray("the package from last time"));
}

} // namespace
} // namespace tavrin
