/*
 * Checks an update package against the detached signature file stored beside it, using
 * verifyPackageSignature and the given public key. The path overload opens the package and passes
 * it to the device overload. Every failure, whether the package cannot be opened, the signature
 * cannot be opened or verification fails, returns the same refusal naming the package.
 */
#include "updater/batch/packagesignature.h"

#include "common/lang/messagekeys.h"
#include "updater/batch/serversettings.h"
#include "updater/engine/updatetexts.h"
#include "updater/package/signature.h"

#include <QFile>

namespace tavrin {

namespace {
Message refusal(const QString &updPath)
{
    // The path goes through printable before it is put into the message.
    return Message(msg::mssupdsignature, {updatetexts::printable(updPath)});
}
} // namespace

std::optional<Message> checkPackageSignature(QIODevice &package, const QString &updPath,
                                             const QByteArray &publicKey)
{
    // The signature is read from the local disk next to the package, not from the device.
    QFile signatureFile(updPath + ServerSettings::kSignatureSuffix);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return refusal(updPath);
    // A signature is 64 bytes; more is not a signature and is not read into memory.
    const QByteArray signature = signatureFile.read(Ed25519SignatureSize + 1);
    // The signature bytes go to verifyPackageSignature exactly as read, at most 65 of them.
    if (verifyPackageSignature(package, signature, publicKey))
        return std::nullopt;
    return refusal(updPath);
}

std::optional<Message> checkPackageSignature(const QString &updPath, const QByteArray &publicKey)
{
    QFile package(updPath);
    if (!package.open(QIODevice::ReadOnly))
        return refusal(updPath);
    return checkPackageSignature(package, updPath, publicKey);
}

} // namespace tavrin
