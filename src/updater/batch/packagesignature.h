#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrin {

// Checks the package at updPath against its detached signature updPath + ".sig" with the
// configured Ed25519 public key. Nothing when the signature is valid, otherwise the reason.
std::optional<QString> checkPackageSignature(const QString &updPath, const QByteArray &publicKey);

} // namespace tavrin
