#pragma once

#include <QByteArray>

namespace tavrin {

// Ed25519 signing for the maker. The private key is a PEM file (PKCS#8, as written by
// GenerateSigningKey or `openssl genpkey -algorithm ed25519`). All throw PackError.
QByteArray SignPackage(const QByteArray &package, const QByteArray &privateKeyPem);
QByteArray PublicKeyOf(const QByteArray &privateKeyPem); // 32 raw bytes
QByteArray GenerateSigningKey();                         // PEM text of a new private key

} // namespace tavrin
