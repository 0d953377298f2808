/*
 * Tests that the package builder and the updpack command turn one folder tree into another. Each
 * version is a map from relative path to file bytes, written into a temporary folder. A package is
 * built from each pair of consecutive versions, decoded with ReadPackage, and applied to a copy of
 * the first version by a small local applier that checks every record's old and new identity.
 * Other tests drive the command-line entry point with string-backed text streams. They check
 * signing, the version file, the listing, and the exit status and message for input the tool
 * refuses.
 */
#include "testdata.h"
#include "updater/package/bufferops.h"
#include "tools/updpack/commandline.h"
#include "tools/updpack/packagebuilder.h"
#include "tools/updpack/packagereader.h"
#include "tools/updpack/signingkeys.h"
#include "updater/package/differences.h"
#include "updater/package/fileidentity.h"
#include "updater/package/signature.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>
#include <gtest/gtest.h>
#include <map>

using namespace tavrin;
using namespace tavrin::test;

namespace {

using Tree = std::map<QString, QByteArray>;

// Writes every entry of the tree below `root`. Parent folders such as "libs" are made first. The
// ASSERT inside returns from this helper only, but gtest still records the fatal failure for the
// test.
void writeTree(const QString &root, const Tree &tree)
{
    // The root is made even for an empty Tree, so an empty version still exists as a folder the
    // builder can read.
    QDir().mkpath(root);
    for (const auto &[path, data] : tree) {
        const QString full = root + QLatin1Char('/') + path;
        // Names like "libs/libdesk.so" or "sub folder/ä ö ü.txt" need their folders before the
        // file can be opened.
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
}

// Reads every file under `root` back into a Tree keyed by its path relative to `root`, so the
// result compares directly with a version map.
Tree readTree(const QString &root)
{
    Tree tree;
    for (const QString &path : ListFolderFiles(root)) {
        QFile file(root + QLatin1Char('/') + path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        tree[path] = file.readAll();
    }
    return tree;
}

// Applies a decoded package to `folder` the plain way: enough to show that the package turns
// the old folder into the new one. Checks every identity on the way.
void applyPackage(const DecodedPackage &package, const QString &folder)
{
    for (const PackageEntry &entry : package.entries) {
        const QString path = folder + QLatin1Char('/') + entry.record.relativePath();
        // The payload is a slice of the decoded package content located by the entry's offset and
        // size.
        const QByteArray payload = package.content.mid(entry.payloadOffset, entry.payloadSize);
        // The record stores its kind as a byte; it is compared here as FileKind.
        switch (FileKind(entry.record.Kind)) {
        case FileKind::Delete:
            // A delete first checks that the file is still the one the package expects. A locally
            // changed file therefore stops the application instead of vanishing.
            ASSERT_EQ(GetFileIdentity(path), entry.record.OldIdentity) << path.toStdString();
            ASSERT_TRUE(QFile::remove(path));
            break;
        case FileKind::Replace:
            // A replacement removes the old file and then falls into the Add branch. The Add
            // branch opens with NewOnly, which would fail if the old file were still there.
            ASSERT_TRUE(QFile::remove(path));
            [[fallthrough]];
        case FileKind::Add: {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            // NewOnly makes the open fail if the file already exists, so an Add record never
            // silently overwrites anything.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.toStdString();
            file.write(payload);
            file.close();
            break;
        }
        case FileKind::Difference: {
            ASSERT_EQ(GetFileIdentity(path), entry.record.OldIdentity) << path.toStdString();
            const qint32 diffLen = qFromLittleEndian<qint32>(payload.constData());
            ASSERT_EQ(diffLen + 4, payload.size());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The bytes from offset 4, diffLen − 4 of them, are handed over as the difference.
            // With diffLen 100 these are payload bytes 4 to 99.
            const DifferenceRun run = applyDifferenceBytes(file.readAll(), payload.mid(4, diffLen - 4));
            ASSERT_FALSE(run.failed) << path.toStdString();
            file.close();
            // Reopening with Truncate makes sure that an output shorter than the old file leaves
            // none of the old tail behind.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(run.output);
            break;
        }
        default:
            // FAIL returns from applyPackage at once, so an unknown kind touches no file.
            FAIL() << "unexpected kind " << int(entry.record.Kind);
        }
        // Every record except a delete must leave a file whose identity matches the record's new
        // identity. Its stored FileDate must also decode to a valid date and time.
        if (entry.record.Kind != quint8(FileKind::Delete)) {
            EXPECT_EQ(GetFileIdentity(path), entry.record.NewIdentity) << path.toStdString();
            EXPECT_EQ(FromDosDateTime(entry.record.FileDate).isValid(), true);
        }
    }
}

// Counts entries per kind byte. A kind that never occurs has no key, rather than a zero count, so
// a package with no entries compares equal to an empty map.
std::map<quint8, int> kindsOf(const DecodedPackage &package)
{
    std::map<quint8, int> kinds;
    for (const PackageEntry &entry : package.entries)
        ++kinds[entry.record.Kind];
    return kinds;
}

struct CommandResult {
    int status;
    QString out;
    QString err;
};

// Runs the updpack entry point in-process, capturing its standard output and error into strings
// instead of the console.
CommandResult runUpdpack(const QStringList &arguments)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int status = RunUpdpack(arguments, outStream, errStream, false);
    // QTextStream buffers its writes, so both streams are flushed before the strings are copied;
    // otherwise trailing text could be missing.
    outStream.flush();
    errStream.flush();
    return {status, out, err};
}

} // namespace

// For each case, a section is built for every pair of consecutive versions and the package is
// decoded. The package is then applied to a copy of the first version, and the result must equal
// the last version.
TEST(PackageBuilder, RoundTripsTurnEachOldFolderIntoTheNewOne)
{
    const QByteArray program = programLike(600000, 31);
    const QByteArray library = programLike(90000, 32);
    const Tree base = {{"tavrindesktop", program},
                       {"libs/libdesk.so", library},
                       {"German.ini", textLike(20000, 33)},
                       {"help/de/index.html", textLike(5000, 34)},
                       {"empty.dat", QByteArray()}};
    Tree changed = base;
    changed["tavrindesktop"] = edited(program, 35);      // small change: difference
    changed["libs/libdesk.so"] = randomBytes(90000, 36); // all new: replacement
    changed["English.ini"] = textLike(18000, 37);        // new file
    changed.erase("help/de/index.html");                 // removed, folder emptied
    changed["empty.dat"] = "now with content";           // too small to pay off: replacement
    Tree renamedOnly = base;
    renamedOnly["sub folder/ä ö ü.txt"] = "umlauts";
    // The kinds map holds expected counts per kind byte. The cases show 2 for the five additions
    // from an empty folder and 3 for the five deletions to one.
    struct Case {
        const char *name;
        std::vector<Tree> versions; // two or more: one section per step
        std::map<quint8, int> kinds;
    };
    // "mixed changes" expects one each of kinds 1, 2 and 3, and two of kind 4, matching the two
    // replacements marked in `changed`.
    const std::vector<Case> cases = {
        {"mixed changes", {base, changed}, {{1, 1}, {2, 1}, {3, 1}, {4, 2}}},
        {"nothing changed", {base, base}, {}},
        {"from an empty folder", {Tree(), base}, {{2, 5}}},
        {"to an empty folder", {base, Tree()}, {{3, 5}}},
        {"names with blanks and umlauts", {base, renamedOnly}, {{2, 1}}},
        {"a chain of three steps", {base, changed, renamedOnly, changed}, {}},
    };
    for (const Case &c : cases) {
        // A fresh temporary folder per case keeps the versions and target of one case away from
        // the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        PackageBuilder builder;
        for (size_t v = 0; v < c.versions.size(); ++v)
            writeTree(dir.filePath(QStringLiteral("v%1").arg(v)), c.versions[v]);
        // Sections are labelled with their version indices: v0 to v1 is "0" → "1", and so on.
        for (size_t v = 0; v + 1 < c.versions.size(); ++v)
            builder.addSection({dir.filePath(QStringLiteral("v%1").arg(v)),
                                dir.filePath(QStringLiteral("v%1").arg(v + 1)),
                                QByteArray::number(qulonglong(v)), QByteArray::number(qulonglong(v + 1))});
        // Built with build(true, false), the header must report all-or-nothing set and new-name
        // clear.
        const DecodedPackage package = ReadPackage(builder.build(true, false));
        EXPECT_TRUE(package.header.allOrNothing());
        EXPECT_FALSE(package.header.newName());
        // Kind counts are checked when a case gives them, or when it has exactly two versions.
        // "nothing changed" thus expects no entries at all. The three-step chain is only checked
        // by its end result.
        if (!c.kinds.empty() || c.versions.size() == 2)
            EXPECT_EQ(kindsOf(package), c.kinds) << c.name;

        const QString target = dir.filePath(QStringLiteral("target"));
        // The target starts as the first version. Applying all sections in package order must
        // reach the last version, even when an intermediate step is skipped over.
        writeTree(target, c.versions.front());
        applyPackage(package, target);
        EXPECT_EQ(readTree(target), c.versions.back()) << c.name;
    }
}

// Generates a key, builds a two-section signed package with a version file, and then checks the
// signature, the version file, the listing and the decoded records.
TEST(Updpack, BuildsListsSignsAndWritesTheVersionFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeTree(dir.filePath("old"), {{"a.txt", textLike(3000, 1)}, {"gone.txt", "bye"}});
    writeTree(dir.filePath("new"), {{"a.txt", edited(textLike(3000, 1), 2)}, {"b/c.txt", "x"}});
    writeTree(dir.filePath("newer"), {{"a.txt", "short"}});
    // The seconds are even because DOS date/time stores seconds in two-second steps. An even time
    // survives the round trip through FileDate unchanged.
    const QDateTime stamp(QDate(2021, 5, 6), QTime(7, 8, 10), Qt::LocalTime);
    {
        QFile added(dir.filePath("new/b/c.txt"));
        ASSERT_TRUE(added.open(QIODevice::ReadWrite));
        ASSERT_TRUE(added.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QString package = dir.filePath("tavrindesk.upd");
    const QString key = dir.filePath("maker.pem");
    const QString versionFile = dir.filePath("versdesk.dat");

    const CommandResult keygen = runUpdpack({"--genkey", key});
    ASSERT_EQ(keygen.status, 0) << keygen.err.toStdString();
    // The first section goes from old to new, labelled 2.4 → 2.5. The --step adds a second section
    // from new to the "newer" folder, labelled 2.5.1, as the listing checks below confirm.
    const CommandResult built =
        runUpdpack({dir.filePath("old"), dir.filePath("new"), package, "--from", "2.4", "--to", "2.5",
                    "--step", "2.5.1=" + dir.filePath("newer"), "--new-name", "--sign", key, "--version-file",
                    versionFile, "--improvement", "Schnellere Desks", "--improvement", "Neue Sprache"});
    ASSERT_EQ(built.status, 0) << built.err.toStdString();

    QFile packageFile(package);
    ASSERT_TRUE(packageFile.open(QIODevice::ReadOnly));
    const QByteArray packageBytes = packageFile.readAll();
    QFile signatureFile(package + ".sig");
    ASSERT_TRUE(signatureFile.open(QIODevice::ReadOnly));
    // The public key is read from the --genkey output as the text after its last colon.
    const QByteArray publicKey = keygen.out.section(QLatin1Char(':'), -1).trimmed().toLatin1();
    EXPECT_TRUE(verifyPackageSignature(packageBytes, signatureFile.readAll(), publicKey));
    // readAll left the file at its end. Without the seek, the second read would return nothing.
    signatureFile.seek(0);
    // A single appended byte must make verification fail.
    EXPECT_FALSE(verifyPackageSignature(packageBytes + "x", signatureFile.readAll(), publicKey));

    QFile version(versionFile);
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    // The version file holds the last version label and then each --improvement in order, each
    // ended by CR LF.
    EXPECT_EQ(version.readAll(), QByteArray("2.5.1\r\nSchnellere Desks\r\nNeue Sprache\r\n"));

    const CommandResult listed = runUpdpack({"--list", package});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("Section 1: 2.4 -> 2.5")) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains("Section 2: 2.5 -> 2.5.1")) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains("New_ name when busy: yes"));
    // The listing shows stored names with a backslash separator; the C string "b\\c.txt" is
    // b\c.txt.
    for (const char *line : {"difference", "delete", "gone.txt", "b\\c.txt"})
        EXPECT_TRUE(listed.out.contains(QLatin1String(line))) << line;
    const DecodedPackage decoded = ReadPackage(packageBytes);
    // Five records: three for the first step (a.txt changed, gone.txt removed, b/c.txt added) and
    // two for the second (a.txt again, b/c.txt removed).
    ASSERT_EQ(decoded.entries.size(), 5u);
    const auto added = std::find_if(decoded.entries.begin(), decoded.entries.end(),
                                    [](const PackageEntry &e) { return e.record.FileName == "b\\c.txt"; });
    ASSERT_NE(added, decoded.entries.end());
    EXPECT_EQ(added->record.Kind, quint8(FileKind::Add));
    // The Add record carries the new file's modification time as set above.
    EXPECT_EQ(FromDosDateTime(added->record.FileDate), stamp); // the new file's modification time
}

// Each case runs the command and expects its exit status together with a fragment of the text
// written to standard error.
TEST(Updpack, RefusesWhatItCannotReadWithAClearMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeTree(dir.filePath("old"), {{"a", "1"}});
    writeTree(dir.filePath("new"), {{"a", "2"}, {"locked/b", "3"}});
    // The C string "a\\b" is a file name containing a real backslash, which the builder refuses.
    writeTree(dir.filePath("odd"), {{"a\\b", "1"}});
    // With only the write permission, the owner cannot list "locked", so reading the new folder
    // fails there.
    QFile::setPermissions(dir.filePath("new/locked"), QFileDevice::WriteOwner);
    QFile damaged(dir.filePath("damaged.upd"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // These bytes are not a decodable package, for the case that lists a damaged file.
    damaged.write("Update-32  1.04 but nothing that fits");
    damaged.close();
    struct Case {
        const char *name;
        QStringList arguments;
        int status;
        const char *message;
    };
    // Status 2 goes with refused command lines (usage, a bad --step). Status 1 goes with failures
    // while reading folders, building, listing or signing.
    const Case cases[] = {
        {"missing folder",
         {dir.filePath("none"), dir.filePath("new"), dir.filePath("x.upd")},
         1,
         "Cannot read the folder"},
        {"unreadable sub-folder",
         {dir.filePath("old"), dir.filePath("new"), dir.filePath("x.upd")},
         1,
         "locked"},
        {"too few arguments", {dir.filePath("old")}, 2, "Usage"},
        {"bad step",
         {dir.filePath("old"), dir.filePath("old"), dir.filePath("x.upd"), "--step", "nofolder"},
         2,
         "--step"},
        {"version label too long",
         {dir.filePath("old"), dir.filePath("old"), dir.filePath("x.upd"), "--to", QString(40, 'v')},
         1,
         "31 bytes"},
        {"listing a damaged package", {"--list", damaged.fileName()}, 1, "damaged"},
        {"backslash in a file name",
         {dir.filePath("old"), dir.filePath("odd"), dir.filePath("x.upd")},
         1,
         "backslash"},
        {"signing with no key",
         {dir.filePath("old"), dir.filePath("old"), dir.filePath("x.upd"), "--sign",
          dir.filePath("none.pem")},
         1,
         "none.pem"},
    };
    // When the process can read the folder despite its permissions (for example as root), the
    // unreadable-folder case cannot fail and is skipped.
    const bool root = QFileInfo(dir.filePath("new/locked")).isReadable(); // root reads anything
    for (const Case &c : cases) {
        if (root && QLatin1String(c.name) == QLatin1String("unreadable sub-folder"))
            continue;
        const CommandResult result = runUpdpack(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_TRUE(result.err.contains(QLatin1String(c.message)))
            << c.name << ": " << result.err.toStdString();
    }
    // Full owner permissions are restored so QTemporaryDir can delete the folder when the test
    // ends.
    QFile::setPermissions(dir.filePath("new/locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
