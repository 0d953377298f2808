/*
 * Ed25519 signing for the package maker through OpenSSL. Each entry point that takes a key parses
 * the PEM text with readPrivateKey, which accepts only an Ed25519 private key. The functions then
 * sign the package's digest, extract the 32-byte raw public key, or write a newly generated key as
 * PEM. OpenSSL objects are held by unique_ptr with their free functions, so a throw at any step
 * releases them.
 */
#include "tools/updpack/signingkeys.h"

#include "updater/package/signature.h"

#include "tools/updpack/packfile.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace tavrin {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;

KeyPointer readPrivateKey(const QByteArray &pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  &BIO_free);
    // A null BIO gives a null key, so a failed allocation ends in the same PackError as a
    // malformed or non-Ed25519 key.
    KeyPointer key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        throw PackError(QStringLiteral("The signing key is not an Ed25519 private key in PEM form"));
    return key;
}

} // namespace

QByteArray SignPackage(const QByteArray &package, const QByteArray &privateKeyPem)
{
    const KeyPointer key = readPrivateKey(privateKeyPem);
    // The digest is signed, so that the updater can check a package as a stream.
    const QByteArray digest = PackageDigest(package);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    // Ed25519 takes no separate message digest, hence the null md in EVP_DigestSignInit and the
    // one-shot EVP_DigestSign. Its signatures are always 64 bytes, so any other length counts as
    // failure.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(digest.constData()),
                       size_t(digest.size())) != 1 ||
        length != 64)
        throw PackError(QStringLiteral("Signing the package failed"));
    return signature;
}

QByteArray PublicKeyOf(const QByteArray &privateKeyPem)
{
    const KeyPointer key = readPrivateKey(privateKeyPem);
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(raw.data()), &length) != 1 ||
        length != 32)
        throw PackError(QStringLiteral("The public key cannot be taken from the signing key"));
    return raw;
}

QByteArray GenerateSigningKey()
{
    KeyPointer key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!key || !bio ||
        PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw PackError(QStringLiteral("Generating a signing key failed"));
    char *data = nullptr;
    // The memory BIO keeps owning its buffer, so the QByteArray built from it copies the bytes
    // before the BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, qsizetype(size));
}

} // namespace tavrin
