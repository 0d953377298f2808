#include "updater/batch/packagesignature.h"

#include "updater/batch/serversettings.h"
#include "updater/package/signature.h"

#include <QFile>

namespace tavrin {

namespace {
QString refusal(const QString &updPath)
{
    return QStringLiteral("The file\r\n   %1\r\ncarries no valid signature of the maker.").arg(updPath);
}
} // namespace

std::optional<QString> checkPackageSignature(QIODevice &package, const QString &updPath,
                                             const QByteArray &publicKey)
{
    QFile signatureFile(updPath + ServerSettings::kSignatureSuffix);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return refusal(updPath);
    // A signature is 64 bytes; more is not a signature and is not read into memory.
    const QByteArray signature = signatureFile.read(Ed25519SignatureSize + 1);
    if (verifyPackageSignature(package, signature, publicKey))
        return std::nullopt;
    return refusal(updPath);
}

std::optional<QString> checkPackageSignature(const QString &updPath, const QByteArray &publicKey)
{
    QFile package(updPath);
    if (!package.open(QIODevice::ReadOnly))
        return refusal(updPath);
    return checkPackageSignature(package, updPath, publicKey);
}

} // namespace tavrin
