/*
 * Serves fixed HTTP replies to updater tests over loopback. The constructor listens on a free
 * local port and hooks every accepted socket to answer, and each socket deletes itself on
 * disconnect. answer gathers request bytes until the header's blank line, takes the path from the
 * request line and writes one complete reply before closing.
 */
#include "testserver.h"

#include <QTcpSocket>

namespace tavrin::test {

TinyServer::TinyServer(QMap<QByteArray, QByteArray> files, QSet<QByteArray> broken)
    : m_files(std::move(files)), m_broken(std::move(broken))
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setProperty("request", QByteArray());
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl TinyServer::url(const char *path) const
{
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path)));
}

void TinyServer::answer(QTcpSocket *socket)
{
    // A request can arrive over several reads, so the bytes so far are kept on the socket's own
    // property.
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    const QByteArray path = request.split(' ').value(1);
    const auto file = m_files.constFind(path);
    if (file == m_files.cend()) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(file->size()) +
                      "\r\nConnection: close\r\n\r\n");
        // Broken paths keep the full Content-Length, e.g. 10 bytes announced and 5 sent, so the
        // client meets an early close.
        socket->write(m_broken.contains(path) ? file->left(file->size() / 2) : *file);
    }
    socket->disconnectFromHost();
}

} // namespace tavrin::test
