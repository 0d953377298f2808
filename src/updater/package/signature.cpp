#include "updater/package/signature.h"

#include <memory>
#include <openssl/evp.h>

namespace tavrin {

QByteArray DecodeEd25519PublicKey(const QByteArray &key)
{
    if (key.size() == Ed25519PublicKeySize)
        return key;
    const auto decoded =
        QByteArray::fromBase64Encoding(key.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != Ed25519PublicKeySize)
        return {};
    return decoded.decoded;
}

bool verifyPackageSignature(const QByteArray &package, const QByteArray &signature,
                            const QByteArray &publicKey)
{
    const QByteArray rawKey = DecodeEd25519PublicKey(publicKey);
    if (rawKey.isEmpty() || signature.size() != Ed25519SignatureSize)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(rawKey.constData()),
                                    size_t(rawKey.size())),
        &EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(package.constData()),
                            size_t(package.size())) == 1;
}

} // namespace tavrin
