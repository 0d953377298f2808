#pragma once

#include "common/lang/message.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

namespace tavrin {

// Checks the package at updPath against its detached signature updPath + ".sig" with the
// configured Ed25519 public key, reading the package as a stream. Nothing when the signature is
// valid, otherwise the reason.
std::optional<Message> checkPackageSignature(const QString &updPath, const QByteArray &publicKey);
// The same for the bytes of `package` (from its current position to its end), which the caller
// applies afterwards: the bytes checked are the bytes applied.
std::optional<Message> checkPackageSignature(QIODevice &package, const QString &updPath,
                                             const QByteArray &publicKey);

} // namespace tavrin
