#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

namespace tavrin {

// Fetches a file over HTTPS (plain HTTP only from a loopback server) with the system's proxy
// settings and certificate checks, handling pending events while it runs so that a progress bar
// can follow it.
class Downloader : public QObject {
    Q_OBJECT
public:
    explicit Downloader(QObject *parent = nullptr);

    // Fetches url into localName. The local file is replaced only when the whole transfer
    // succeeded; after a failure an earlier file of that name stays as it was.
    bool DownloadFile(const QUrl &url, const QString &localName);
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);

private:
    QNetworkAccessManager m_network;
    QString m_lastError;
};

} // namespace tavrin
