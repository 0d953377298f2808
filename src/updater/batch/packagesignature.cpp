#include "updater/batch/packagesignature.h"

#include "updater/batch/serversettings.h"
#include "updater/package/signature.h"

#include <QFile>

namespace tavrin {

namespace {
std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
} // namespace

std::optional<QString> checkPackageSignature(const QString &updPath, const QByteArray &publicKey)
{
    const std::optional<QByteArray> package = readWhole(updPath);
    const std::optional<QByteArray> signature = readWhole(updPath + ServerSettings::kSignatureSuffix);
    if (package && signature && verifyPackageSignature(*package, *signature, publicKey))
        return std::nullopt;
    return QStringLiteral("The file\r\n   %1\r\ncarries no valid signature of the maker.").arg(updPath);
}

} // namespace tavrin
