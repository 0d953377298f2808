/*
 * Tests verifyPackageSignature with Ed25519 keys made through OpenSSL. generate() makes a key pair
 * whose public half is kept as 32 raw bytes, and sign() signs a message with the private half. The
 * test signs the SHA-512 digest of a package, then expects the signature to be accepted under a
 * raw key, a Base64 key and a stream source, and refused for a changed package, a changed or cut
 * signature, another or cut key, malformed key text and empty input.
 */
#include "updater/package/signature.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QStringBuilder>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

using namespace tavrin;

namespace {

// The private key is owned through unique_ptr with EVP_PKEY_free, so each KeyPair frees its key
// when it goes out of scope.
struct KeyPair {
    QByteArray publicKey;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> privateKey{nullptr, &EVP_PKEY_free};
};

KeyPair generate()
{
    KeyPair pair;
    EVP_PKEY *key = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
    EVP_PKEY_keygen_init(context.get());
    EVP_PKEY_keygen(context.get(), &key);
    pair.privateKey.reset(key);
    // Ed25519 public keys are 32 bytes; length is both the buffer size passed in and the size
    // written back.
    size_t length = 32;
    pair.publicKey.resize(32);
    EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char *>(pair.publicKey.data()), &length);
    return pair;
}

QByteArray sign(EVP_PKEY *key, const QByteArray &message)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, so the digest argument is null and the message is signed
    // in one EVP_DigestSign call.
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key);
    // An Ed25519 signature is always 64 bytes, so the buffer is sized exactly.
    QByteArray signature(64, '\0');
    size_t length = 64;
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                   reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
    return signature;
}

} // namespace

TEST(PackageSignature, AcceptsOnlyTheSignedPackageUnderItsKey)
{
    const KeyPair pair = generate();
    const KeyPair other = generate();
    const QByteArray package = QByteArray("Update-32  1.04") + QByteArray(1000, 'p');
    // The maker signs the SHA-512 digest of the package, so that it can be checked as a stream.
    const QByteArray signature =
        sign(pair.privateKey.get(), QCryptographicHash::hash(package, QCryptographicHash::Sha512));
    // Surrounding spaces and a newline around the Base64 text check that the verifier accepts a
    // key as it might be read from a text file.
    const QByteArray base64Key = "  " + pair.publicKey.toBase64() + "\n";

    EXPECT_TRUE(verifyPackageSignature(package, signature, pair.publicKey));
    EXPECT_TRUE(verifyPackageSignature(package, signature, base64Key));
    QByteArray bytes = package;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    EXPECT_TRUE(verifyPackageSignature(stream, signature, pair.publicKey)) << "read as a stream";
    // Signing the raw package bytes rather than their SHA-512 digest must not verify.
    EXPECT_FALSE(verifyPackageSignature(package, sign(pair.privateKey.get(), package), pair.publicKey))
        << "a signature of the whole bytes is not a signature of their digest";

    QByteArray changed = package;
    changed[500] = 'q';
    QByteArray badSignature = signature;
    // XOR with 0x40 flips a single bit of one signature byte.
    badSignature[10] = char(badSignature[10] ^ 0x40);
    EXPECT_FALSE(verifyPackageSignature(changed, signature, pair.publicKey));
    EXPECT_FALSE(verifyPackageSignature(package, badSignature, pair.publicKey));
    EXPECT_FALSE(verifyPackageSignature(package, signature, other.publicKey));
    // Both the signature and the key are cut one byte short of their fixed sizes, 64 and 32.
    EXPECT_FALSE(verifyPackageSignature(package, signature.left(63), pair.publicKey));
    EXPECT_FALSE(verifyPackageSignature(package, signature, pair.publicKey.left(31)));
    EXPECT_FALSE(verifyPackageSignature(package, signature, "not base64 at all!"));
    EXPECT_FALSE(verifyPackageSignature(package, QByteArray(), QByteArray()));
}
