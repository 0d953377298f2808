/*
 * Checks which download URLs isAllowedDownloadUrl accepts, and how ServerSettings::read turns a
 * settings file in a folder into the version-file, signature and package URLs and a public key.
 * When the folder holds no such file, read falls back to built-in values.
 */
#include "updater/batch/serversettings.h"

#include "foldertree.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(DownloadAddress, HttpsAnywherePlainHttpOnlyOnThisMachine)
{
    struct Case {
        const char *url;
        bool allowed;
    };
    // Plain http passes only for loopback hosts (any 127.x address, ::1, localhost). https passes
    // for any named host but not without a host, and other schemes never pass.
    for (const Case &c : {Case{"https://update.example.com/x", true}, Case{"http://127.0.0.1:8080/x", true},
                          Case{"http://127.8.9.10/x", true}, Case{"http://[::1]:99/x", true},
                          Case{"http://localhost/x", true}, Case{"http://update.example.com/x", false},
                          Case{"http://10.0.0.1/x", false}, Case{"ftp://127.0.0.1/x", false},
                          Case{"file:///etc/passwd", false}, Case{"https:///nohost", false}})
        EXPECT_EQ(isAllowedDownloadUrl(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
}

TEST(ServerSettings, TheFileBesideTheUpdaterNamesServerAndKey)
{
    QTemporaryDir dir;
    ASSERT_TRUE(test::writeFile(dir.filePath(ServerSettings::kFileName),
                                   "[Server]\nBaseUrl=http://127.0.0.1:4711/base/\nPublicKey=AAAA\n"));
    const ServerSettings settings = ServerSettings::read(dir.path());
    // The expected URLs are BaseUrl followed by update/tavrindesktop25/ and the file name. BaseUrl
    // ends in a slash here, so base/ stays a path segment.
    EXPECT_EQ(settings.versionFileUrl().toString(),
              QStringLiteral("http://127.0.0.1:4711/base/update/tavrindesktop25/versdesk.dat"));
    EXPECT_EQ(settings.packageSignatureUrl().toString(),
              QStringLiteral("http://127.0.0.1:4711/base/update/tavrindesktop25/tavrindesk.upd.sig"));
    EXPECT_EQ(settings.publicKey, QByteArray("AAAA"));

    QTemporaryDir empty;
    // With no settings file in the folder the built-in server is used: its package URL is https
    // and no key is set.
    const ServerSettings builtIn = ServerSettings::read(empty.path());
    EXPECT_EQ(builtIn.packageUrl().scheme(), QStringLiteral("https"));
    EXPECT_TRUE(builtIn.publicKey.isEmpty());
}

} // namespace
} // namespace tavrin
