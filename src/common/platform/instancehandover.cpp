/*
 * Runs the line-based hand-over between a running copy and a second start. listen() makes a local
 * server that only the user can reach, and each new connection is answered by answer(), both when
 * it arrives and on every readyRead. answer() emits showRequested() and replies "shown" only for
 * an exact "show" line, then disconnects. askRunningCopy() is the client side: it connects, writes
 * and waits for a whole line, all under one shared deadline.
 */
#include "common/platform/instancehandover.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

namespace tavrin {

namespace {

const QByteArray kRequest = QByteArrayLiteral("show\n");
const QByteArray kAnswer = QByteArrayLiteral("shown\n");

} // namespace

InstanceHandOver::InstanceHandOver(QObject *parent) : QObject(parent) {}

InstanceHandOver::~InstanceHandOver() = default;

bool InstanceHandOver::listen(const QString &path)
{
    // The server is made once; a later listen() reuses it and its connection handler.
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
                answer(socket); // the request may have come with the connection
            }
        });
    }
    // Removes a socket file left over at the path, which would otherwise make listen() fail.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

bool InstanceHandOver::isListening() const
{
    return m_server && m_server->isListening();
}

void InstanceHandOver::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        // More than five bytes with no newline can never become "show\n", so the connection is
        // dropped instead of buffered further.
        if (socket->bytesAvailable() > kRequest.size())
            socket->abort(); // not a request of ours
        return;
    }
    // At most six bytes are read, so a longer first line never equals the request and gets no
    // answer.
    const QByteArray line = socket->readLine(kRequest.size() + 1);
    if (line == kRequest) {
        Q_EMIT showRequested();
        socket->write(kAnswer);
        socket->flush();
    }
    socket->disconnectFromServer();
}

bool InstanceHandOver::askRunningCopy(const QString &path, int timeoutMs)
{
    // One deadline covers all three waits: each wait gets only the time the steps before it left
    // over.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(kAnswer.size() + 1) == kAnswer;
}

} // namespace tavrin
