#pragma once

#include <QByteArray>

namespace tavrin {

inline constexpr int Ed25519PublicKeySize = 32;
inline constexpr int Ed25519SignatureSize = 64;

// Decodes a public key given either as its 32 raw bytes or as the base64 text of those bytes
// (the form kept in the updater's settings; blanks and line breaks around it are ignored).
// Returns an empty array when it is neither.
QByteArray DecodeEd25519PublicKey(const QByteArray &key);

// True when `signature` (the 64 raw bytes of a detached Ed25519 signature, as in the
// "<package>.sig" file) is a valid signature of the whole `package` under `publicKey` (raw or
// base64, see above). Any malformed input gives false.
bool verifyPackageSignature(const QByteArray &package, const QByteArray &signature,
                            const QByteArray &publicKey);

} // namespace tavrin
