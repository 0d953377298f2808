#pragma once

#include <QByteArray>

class QIODevice;

namespace tavrin {

inline constexpr int Ed25519PublicKeySize = 32;
inline constexpr int Ed25519SignatureSize = 64;

// Decodes a public key given either as its 32 raw bytes or as the base64 text of those bytes
// (the form kept in the updater's settings; blanks and line breaks around it are ignored).
// Returns an empty array when it is neither.
QByteArray DecodeEd25519PublicKey(const QByteArray &key);

// What the maker signs: the SHA-512 digest (64 bytes) of the whole package, so that a package is
// checked as a stream and never needs to be held in memory whole. Reads `package` from its
// current position to its end; empty when it cannot be read.
QByteArray PackageDigest(QIODevice &package);
QByteArray PackageDigest(const QByteArray &package);

// True when `signature` (the 64 raw bytes of a detached Ed25519 signature, as in the
// "<package>.sig" file) is a valid signature of the package's digest under `publicKey` (raw or
// base64, see above). Any malformed input gives false.
bool verifyPackageSignature(const QByteArray &package, const QByteArray &signature,
                            const QByteArray &publicKey);
// The same for a package read as a stream from its current position to its end.
bool verifyPackageSignature(QIODevice &package, const QByteArray &signature, const QByteArray &publicKey);
// The same for a digest made by PackageDigest.
bool verifyDigestSignature(const QByteArray &digest, const QByteArray &signature, const QByteArray &publicKey);

} // namespace tavrin
