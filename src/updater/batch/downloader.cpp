/*
 * Downloads a URL into a local file through a QSaveFile, blocking the caller in a local event loop
 * while events keep flowing so that the progress signal reaches a progress bar. The first address
 * and every redirect target must pass isAllowedDownloadUrl. Bytes are written as they arrive, and
 * a failed write aborts the reply. The file is committed only when there was no network error, the
 * status was 200, the received count matches any Content-Length and no write failed; otherwise
 * m_lastError holds the reason.
 */
#include "updater/batch/downloader.h"

#include "updater/batch/serversettings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace tavrin {

namespace {
// Milliseconds without any data before the transfer is aborted, here 30 seconds.
constexpr int kTransferTimeoutMs = 30000;
}

Downloader::Downloader(QObject *parent) : QObject(parent)
{
    // This is a process-wide Qt setting, so every later request in the program uses the system
    // proxy too.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

bool Downloader::DownloadFile(const QUrl &url, const QString &localName)
{
    // Cleared first so that a successful call leaves no message from an earlier failure.
    m_lastError.clear();
    if (!isAllowedDownloadUrl(url)) {
        m_lastError = QStringLiteral("Refused address: ") + url.toString();
        return false;
    }
    // QSaveFile writes to a temporary file and replaces localName only on commit(). When it is
    // destroyed without a commit, the partial data is discarded.
    QSaveFile file(localName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = file.errorString();
        return false;
    }

    QNetworkRequest request(url);
    // A server that stops sending ends the transfer instead of blocking the window for good.
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // Every redirect target has to pass the same address rules as the first address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = m_network.get(request);
    bool writeFailed = false;
    qint64 received = 0;
    // Under UserVerifiedRedirectPolicy, emitting redirectAllowed lets the redirect proceed. An
    // abort ends the reply with an error, so ok becomes false.
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (isAllowedDownloadUrl(target))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    // Writing each chunk as it arrives keeps the download out of memory. The writeFailed check
    // makes sure the reply is aborted only once.
    connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray bytes = reply->readAll();
        received += bytes.size();
        if (file.write(bytes) != bytes.size() && !writeFailed) {
            writeFailed = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &Downloader::progress);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec();
    // This picks up bytes still buffered after the last readyRead.
    const QByteArray rest = reply->readAll();
    received += rest.size();
    if (file.write(rest) != rest.size())
        writeFailed = true;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A transfer that ends before the announced length is a broken one, whatever the socket says.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // For example, a Content-Length of 1000 with 998 bytes received counts as incomplete. A reply
    // without the header is accepted on its byte count alone.
    const bool complete = !announced.isValid() || announced.toLongLong() == received;
    bool ok = reply->error() == QNetworkReply::NoError && status == 200 && complete && !writeFailed;
    // The write error is reported first, because the abort it caused makes the reply's own error a
    // cancellation.
    if (writeFailed)
        m_lastError = file.errorString();
    else if (!ok)
        m_lastError = reply->errorString();
    reply->deleteLater();
    // A failing commit also turns the result into a failure and leaves any earlier file in place.
    if (ok && !file.commit()) {
        m_lastError = file.errorString();
        ok = false;
    }
    return ok;
}

} // namespace tavrin
