/*
 * Tests the Downloader against a loopback HTTP server that runs on the same thread's event loop. A
 * complete transfer must replace the local file and report progress up to the full size. A
 * transfer cut off halfway or answered with 404 must leave the earlier file and no partial file.
 * Plain http to another machine must fail without touching the file. The fixture builds the
 * application object before the server and the downloader, because members are built in
 * declaration order.
 */
#include "updater/app/downloader.h"

#include "foldertree.h"
#include "testapplication.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// A loopback HTTP server in this thread: "/whole" answers completely, "/half" announces the
// whole length but closes after half of it, "/missing" answers 404.
class TinyServer : public QObject {
public:
    explicit TinyServer(QByteArray body) : m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost);
        // Every pending connection is taken. Each socket answers once its request has fully
        // arrived, since a request may come in several readyRead calls.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QUrl url(const char *path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path)));
    }

private:
    void answer(QTcpSocket *socket)
    {
        // Request bytes accumulate until the blank line that ends the headers; until then nothing
        // is answered.
        m_request += socket->readAll();
        if (!m_request.contains("\r\n\r\n"))
            return;
        // The path is the second space-separated field of the request line, as in "GET /half
        // HTTP/1.1".
        const QByteArray path = m_request.split(' ').value(1);
        m_request.clear();
        if (path == "/missing") {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size())
                          + "\r\nConnection: close\r\n\r\n");
            // For "/half", Content-Length announces the whole body, but only half of it is sent
            // before the connection closes.
            socket->write(path == "/half" ? m_body.left(m_body.size() / 2) : m_body);
        }
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_body;
    QByteArray m_request;
};

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_local = m_dir.filePath(QStringLiteral("tavrindesk.upd"));
        ASSERT_TRUE(testing::writeFile(m_local, "the package from last time"));
    }
    // The application object exists before the server and the downloader are made.
    struct ApplicationFirst {
        ApplicationFirst() { testing::testApplication(); }
    } m_application;
    QTemporaryDir m_dir;
    QString m_local;
    const QByteArray m_body = QByteArray("0123456789abcdef").repeated(20000);
    // m_body is declared before m_server, so it is already filled when the server copies it.
    TinyServer m_server{m_body};
    Downloader m_downloader;
};

TEST_F(DownloaderTest, AWholeTransferReplacesTheLocalFileAndReportsProgress)
{
    qint64 lastReceived = 0;
    QObject::connect(&m_downloader, &Downloader::progress, [&](qint64 received, qint64) { lastReceived = received; });
    EXPECT_TRUE(m_downloader.DownloadFile(m_server.url("/whole"), m_local)) << m_downloader.lastError().toStdString();
    EXPECT_EQ(testing::readFile(m_local), m_body);
    // The last progress report must equal the whole body size of 320,000 bytes.
    EXPECT_EQ(lastReceived, m_body.size());
}

TEST_F(DownloaderTest, ATransferThatBreaksOffOrFailsKeepsTheEarlierFile)
{
    for (const char *path : {"/half", "/missing"}) {
        EXPECT_FALSE(m_downloader.DownloadFile(m_server.url(path), m_local)) << path;
        EXPECT_EQ(testing::readFile(m_local), QByteArray("the package from last time")) << path;
    }
    EXPECT_TRUE(m_dir.isValid());
    // Exactly one file remains in the folder, so nothing from the failed transfers stays next to
    // it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tavrindesk.upd")})
        << "no partial file stays behind";
}

TEST_F(DownloaderTest, PlainHttpToAnotherMachineIsNotEvenTried)
{
    // The URL is neither loopback nor https, so the call must fail at once and leave the local
    // file as it was.
    EXPECT_FALSE(m_downloader.DownloadFile(QUrl(QStringLiteral("http://192.0.2.1/update/x")), m_local));
    EXPECT_EQ(testing::readFile(m_local), QByteArray("the package from last time"));
}

} // namespace
} // namespace tavrin
