/*
 * Reads the update server address and signing key from an INI file, builds server URLs from the
 * base address, and decides which download addresses are accepted.
 */
#include "updater/batch/serversettings.h"

#include <QHostAddress>
#include <QSettings>

namespace tavrin {

namespace {
const QString kDefaultBaseUrl = QStringLiteral("https://update.tavrin-desktop.de");
}

ServerSettings ServerSettings::read(const QString &programDir)
{
    // A missing file produces no error here; every value then falls back to its default.
    QSettings file(programDir + QLatin1Char('/') + kFileName, QSettings::IniFormat);
    ServerSettings settings;
    settings.baseUrl =
        QUrl(file.value(QStringLiteral("Server/BaseUrl"), kDefaultBaseUrl).toString().trimmed());
    // The key is kept as trimmed Latin-1 text, and it is empty when the entry is absent.
    settings.publicKey = file.value(QStringLiteral("Server/PublicKey")).toString().trimmed().toLatin1();
    return settings;
}

QUrl ServerSettings::resolve(const QString &path) const
{
    QUrl url = baseUrl;
    QString basePath = url.path();
    // For example, base path "/x/" plus "/update/a" gives "/x/update/a", with no doubled slash.
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

bool isAllowedDownloadUrl(const QUrl &url)
{
    // A relative URL, or one without a host, is refused.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

} // namespace tavrin
