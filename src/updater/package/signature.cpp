/*
 * Verifies detached Ed25519 signatures of update packages through OpenSSL's EVP interface. A
 * package, given whole or as a stream, is first reduced to its SHA-512 digest, and the signature
 * is checked against those 64 bytes rather than against the package itself. The key may arrive raw
 * or as base64 and is turned into 32 raw bytes before OpenSSL sees it.
 */
#include "updater/package/signature.h"

#include <QIODevice>

#include <memory>
#include <openssl/evp.h>

namespace tavrin {

QByteArray DecodeEd25519PublicKey(const QByteArray &key)
{
    // Exactly 32 bytes are taken as the raw key without decoding; the base64 text of 32 bytes is
    // 44 characters long, so the two forms never share a size.
    if (key.size() == Ed25519PublicKeySize)
        return key;
    const auto decoded =
        QByteArray::fromBase64Encoding(key.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // Any character outside the base64 alphabet fails the decode, and well-formed text of the
    // wrong length (48 bytes, say) is rejected here as well.
    if (!decoded || decoded.decoded.size() != Ed25519PublicKeySize)
        return {};
    return decoded.decoded;
}

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

QByteArray finishDigest(EVP_MD_CTX *context)
{
    // Sized for the largest digest OpenSSL can produce, then cut to the length it reports, which
    // is 64 for SHA-512.
    QByteArray digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, reinterpret_cast<unsigned char *>(digest.data()), &length) != 1)
        return {};
    digest.resize(int(length));
    return digest;
}

} // namespace

QByteArray PackageDigest(QIODevice &package)
{
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha512(), nullptr) != 1)
        return {};
    QByteArray block(65536, Qt::Uninitialized);
    for (;;) {
        const qint64 n = package.read(block.data(), block.size());
        // A read error gives an empty digest, which verifyDigestSignature rejects before touching
        // OpenSSL.
        if (n < 0)
            return {};
        if (n == 0)
            break;
        EVP_DigestUpdate(context.get(), block.constData(), size_t(n));
    }
    return finishDigest(context.get());
}

QByteArray PackageDigest(const QByteArray &package)
{
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha512(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), package.constData(), size_t(package.size())) != 1)
        return {};
    return finishDigest(context.get());
}

bool verifyDigestSignature(const QByteArray &digest, const QByteArray &signature, const QByteArray &publicKey)
{
    const QByteArray rawKey = DecodeEd25519PublicKey(publicKey);
    if (rawKey.isEmpty() || signature.size() != Ed25519SignatureSize || digest.isEmpty())
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(rawKey.constData()),
                                    size_t(rawKey.size())),
        &EVP_PKEY_free);
    if (!key)
        return false;
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes the message itself, so no digest algorithm is passed and the check has to be
    // the one-shot EVP_DigestVerify below.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(digest.constData()),
                            size_t(digest.size())) == 1;
}

bool verifyPackageSignature(const QByteArray &package, const QByteArray &signature,
                            const QByteArray &publicKey)
{
    return verifyDigestSignature(PackageDigest(package), signature, publicKey);
}

bool verifyPackageSignature(QIODevice &package, const QByteArray &signature, const QByteArray &publicKey)
{
    return verifyDigestSignature(PackageDigest(package), signature, publicKey);
}

} // namespace tavrin
