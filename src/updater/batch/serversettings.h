#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tavrin {

// Where the assistant finds its updates, read from "updateserver.ini" beside the updater:
//   [Server]
//   BaseUrl=https://update.example.com
//   PublicKey=<base64 of the 32-byte Ed25519 public key>   (optional)
struct ServerSettings {
    QUrl baseUrl;
    QByteArray publicKey; // empty: packages are not checked for a signature

    static inline const QString kFileName = QStringLiteral("updateserver.ini");
    static inline const QString kVersionFilePath = QStringLiteral("/update/tavrindesktop25/versdesk.dat");
    static inline const QString kPackagePath = QStringLiteral("/update/tavrindesktop25/tavrindesk.upd");
    static inline const QString kSignatureSuffix = QStringLiteral(".sig");

    // The settings beside the updater in programDir; the built-in server when there is no file.
    static ServerSettings read(const QString &programDir);

    QUrl versionFileUrl() const { return resolve(kVersionFilePath); }
    QUrl packageUrl() const { return resolve(kPackagePath); }
    QUrl packageSignatureUrl() const { return resolve(kPackagePath + kSignatureSuffix); }

private:
    QUrl resolve(const QString &path) const;
};

// Downloads go over HTTPS; plain HTTP only to a server on this machine (loopback).
bool isAllowedDownloadUrl(const QUrl &url);

} // namespace tavrin
