#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QTcpServer>
#include <QUrl>

namespace tavrin::test {

// A loopback HTTP server in the test's own thread. It answers GET requests for the given paths
// with their bodies; paths listed as broken announce the whole length but close after half of it;
// any other path gets 404.
class TinyServer : public QObject {
public:
    explicit TinyServer(QMap<QByteArray, QByteArray> files, QSet<QByteArray> broken = {});
    void setFile(const QByteArray &path, const QByteArray &body) { m_files.insert(path, body); }
    void setBroken(QSet<QByteArray> broken) { m_broken = std::move(broken); }
    QUrl url(const char *path = "") const;

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QMap<QByteArray, QByteArray> m_files;
    QSet<QByteArray> m_broken;
};

} // namespace tavrin::test
