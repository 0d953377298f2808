/*
 * Tests UpdateEngine::ApplyUpdFile by writing update packages into a temporary folder and applying
 * them to a target folder. Each test then checks the resulting tree, the log lines, the flags on
 * UpdaterState, the permission bits, and that no temporary or journal file is left. The fixture
 * builds the engine on a shared UpdaterState, UpdateLog and Progress. Progress reports to a
 * MeddlingView, so a test can change the folder, or throw, at the moment a record's file is
 * announced. Packages come from TestPackage, or from PackageBuilder working on two real trees.
 * Parameterised suites cover package-level failures, single failing records, and all-or-nothing
 * undo with the failing record at several positions.
 */
#include "foldertree.h"
#include "shippedlanguage.h"
#include "testpackage.h"

#include "common/platform/interruptedupdate.h"
#include "tools/updpack/packagebuilder.h"
#include "updater/engine/applyupd.h"
#include "updater/engine/updatejournal.h"
#include "updater/engine/updatelog.h"
#include "updater/package/updfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

using test::readFile;
using test::snapshotTree;
using test::TestPackage;
using test::writeFile;

// The two contents differ in one character on each of their 40 lines, and kNew ends with "tail". A
// difference record between them therefore has real work to do, and a file holding either one can
// be told apart from the other.
const QByteArray kOld = QByteArray("The installed version of the file, line after line.\n").repeated(40);
const QByteArray kNew =
    QByteArray("The installed version of the file, line after line!\n").repeated(40) + "tail";

// Calls a function when a record's file is announced, to meddle with the folder mid-package.
struct MeddlingView : ProgressView {
    // Called with each path the engine announces. Tests set it to change the target mid-run, or to
    // throw, and reset it to nullptr afterwards, since the view outlives each case.
    std::function<void(const QString &)> onFile;
    // Only the file-name callback does anything. The percent and visibility callbacks are no-ops,
    // so progress reporting never changes a result.
    void setProgressVisible(bool) override {}
    void showOverallPercent(int) override {}
    void showCurrentPercent(int) override {}
    void showCurrentFileName(const QString &path) override
    {
        // An empty std::function means no test hook, so announcements pass through untouched.
        if (onFile)
            onFile(path);
    }
    void processPendingEvents() override {}
};

// The engine keeps references to m_state, m_log and m_progress. Each TEST_F therefore works on one
// engine whose error flag, log and finished list persist across every package applied in that
// test.
class ApplyUpdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If QTemporaryDir could not create its folder, every later path would be meaningless, so
        // the test stops here.
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("target")));
        // The target path ends in '/', so path() and put() can join names by plain concatenation.
        // ATargetWrittenAnyWayAppliesTheSame compares the engine's canonical form against this
        // exact string.
        m_target = m_root.filePath(QStringLiteral("target")) + QLatin1Char('/');
        m_package = m_root.filePath(QStringLiteral("pkg.upd"));
        // The target must be set before the first ApplyUpdFile. Tests that need another form call
        // setTargetFolder again later.
        m_state.setTargetFolder(m_target);
        // Routes the engine's file announcements to m_view, which is what lets onFile hooks run in
        // the middle of a package.
        m_progress.setView(&m_view);
        // Appends the package path each time the engine reports a run finished. Tests count these
        // entries to see that every ApplyUpdFile call, failed or not, reaches the handler.
        m_engine.setFinishedHandler([this](const QString &path) { m_finished.append(path); });
    }

    // Immutable files cannot be deleted, so the flag must be cleared before QTemporaryDir tries to
    // remove the tree.
    void TearDown() override
    {
        for (const QString &path : m_immutable)
            test::setImmutable(path, false);
    }

    // Writes the package with the all-or-nothing and new-name flags, then applies it. If writing
    // fails, the ASSERT returns from this helper only, so the engine is not run but the test body
    // goes on.
    void apply(const TestPackage &package, bool allOrNothing = false, bool newName = false)
    {
        ASSERT_TRUE(package.writeTo(m_package, allOrNothing, newName));
        m_engine.ApplyUpdFile(m_package);
    }

    void put(const QString &name, const QByteArray &content)
    {
        // The name may hold '/' folders, as in "made/stray.txt"; writeFile is relied on to create
        // them.
        ASSERT_TRUE(writeFile(m_target + name, content));
    }
    QString path(const QString &name) const { return m_target + name; }
    // Removes everything in the target folder, keeping the folder itself (the engine holds it
    // open for the whole run).
    void emptyTarget()
    {
        // Removes entries one by one rather than recreating the folder, because the engine may
        // hold the folder itself open.
        const QDir folder(m_target);
        for (const QFileInfo &entry :
             folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // A symbolic link to a folder is removed as a file. Removing it recursively would
            // delete the contents of the folder it points to.
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    // Returns false when the file system cannot set the flag, and callers then skip their test.
    // Only a path that was really changed is recorded, so TearDown undoes exactly those.
    bool makeImmutable(const QString &path)
    {
        if (!test::setImmutable(path, true))
            return false;
        m_immutable.append(path);
        return true;
    }

    // Temporary files the engine may leave in the target folder.
    QStringList temporaryFiles() const
    {
        // Matches only regular files ending in ".tmp", hidden ones included. Leftover folders are
        // checked elsewhere with a wider filter.
        return QDir(m_target).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    }

    // The log split into lines without their CRLF endings. The blank separator lines appear as
    // empty strings.
    QStringList logLines() const { return m_log.lines(); }

    // Members are built in declaration order. m_log needs m_language, and m_engine needs m_state,
    // m_log and m_progress, so those must stay declared above the engine.
    QTemporaryDir m_root;
    QString m_target;
    QString m_package;
    UpdaterState m_state;
    // The log speaks English, as the texts these tests look for.
    CurrentLanguage m_language = test::shippedLanguage("English.ini");
    UpdateLog m_log{&m_language};
    Progress m_progress;
    MeddlingView m_view;
    UpdateEngine m_engine{m_state, m_log, m_progress};
    QStringList m_finished;
    QStringList m_immutable;
};

// One package of two sections exercises every common record kind. It checks the resulting tree,
// the timestamps, and the exact log with its CRLF endings.
TEST_F(ApplyUpdTest, AMixedPackageUpdatesAddsReplacesDeletesAndSkipsWhatItShould)
{
    put(QStringLiteral("old.txt"), kOld);
    put(QStringLiteral("gone.txt"), "obsolete");
    put(QStringLiteral("repl.txt"), "first edition");
    put(QStringLiteral("keep.txt"), "untouched");
    // Files written by the package take the section's stamp. The comparison goes through
    // dosRounded, so the test does not depend on the stamp's seconds being exact.
    const QDateTime stamp(QDate(2023, 11, 3), QTime(14, 22, 17));
    TestPackage package;
    package.section("2.4", "2.5")
        .stamped(stamp)
        .difference(QStringLiteral("old.txt"), kOld, kNew)
        .add(QStringLiteral("sub\\dir\\new.txt"), "brand new")
        .remove(QStringLiteral("gone.txt"))
        .section("2.5", "2.5.1")
        .replace(QStringLiteral("repl.txt"), "second edition")
        .remove(QStringLiteral("missing.txt"))
        .replace(QStringLiteral("missing2.txt"), "never added")
        .unknownKind(QStringLiteral("whatever.bin"), 9, "payload nobody reads")
        .add(QStringLiteral("after.txt"), "still in step");
    // unknownKind uses kind 9, which the engine skips without logging. after.txt, the record that
    // follows it, must still be applied, which shows the unread payload was stepped over
    // correctly.
    apply(package);

    // snapshotTree maps relative paths to contents, with "<dir>" marking folders. gone.txt is
    // absent, and missing.txt, missing2.txt and whatever.bin are never created.
    const QMap<QString, QByteArray> expected{{QStringLiteral("old.txt"), kNew},
                                             {QStringLiteral("sub"), "<dir>"},
                                             {QStringLiteral("sub/dir"), "<dir>"},
                                             {QStringLiteral("sub/dir/new.txt"), "brand new"},
                                             {QStringLiteral("repl.txt"), "second edition"},
                                             {QStringLiteral("keep.txt"), "untouched"},
                                             {QStringLiteral("after.txt"), "still in step"}};
    EXPECT_EQ(snapshotTree(m_target), expected);
    // Replacing the missing missing2.txt also leaves the flag clear here. It is skipped with the
    // same "not found" message as the delete.
    EXPECT_FALSE(m_state.errorFlag) << "a missing file to delete is harmless";
    EXPECT_EQ(QFileInfo(path(QStringLiteral("sub/dir/new.txt"))).lastModified(), test::dosRounded(stamp));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("old.txt"))).lastModified(), test::dosRounded(stamp));

    // A replace record is logged as a deletion followed by an addition of the same path. Each
    // entry is a title, the indented path and an empty line, while a skip puts the path on its
    // title line. The kind-9 record adds nothing.
    const QStringList expectedLog{QStringLiteral("Updated file to version \"2.5\":"),
                                  QStringLiteral("   ") + path(QStringLiteral("old.txt")),
                                  QString(),
                                  QStringLiteral("Added new file:"),
                                  QStringLiteral("   ") + path(QStringLiteral("sub/dir/new.txt")),
                                  QString(),
                                  QStringLiteral("Deleted obsolete file:"),
                                  QStringLiteral("   ") + path(QStringLiteral("gone.txt")),
                                  QString(),
                                  QStringLiteral("Deleted obsolete file:"),
                                  QStringLiteral("   ") + path(QStringLiteral("repl.txt")),
                                  QString(),
                                  QStringLiteral("Added new file:"),
                                  QStringLiteral("   ") + path(QStringLiteral("repl.txt")),
                                  QString(),
                                  QStringLiteral("Skipping file: ") + path(QStringLiteral("missing.txt")),
                                  QStringLiteral("   Datei nicht gefunden."),
                                  QString(),
                                  QStringLiteral("Skipping file: ") + path(QStringLiteral("missing2.txt")),
                                  QStringLiteral("   Datei nicht gefunden."),
                                  QString(),
                                  QStringLiteral("Added new file:"),
                                  QStringLiteral("   ") + path(QStringLiteral("after.txt")),
                                  QString()};
    EXPECT_EQ(logLines(), expectedLog);
    EXPECT_EQ(m_finished, QStringList{m_package});
    // Counting CRLF pairs against the number of lines shows that every line, the empty separators
    // included, ends with CRLF.
    EXPECT_EQ(m_log.text().count(QStringLiteral("\r\n")), expectedLog.size()) << "CR LF after every line";
}

TEST_F(ApplyUpdTest, APackageWithoutRecordsReportsThatThereIsNothingToReport)
{
    // Two sections with no records. The log then holds the single "nothing to report" line instead
    // of staying empty.
    apply(TestPackage().section("1", "2").section("2", "3"));
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("There are no messages to report.")});
    EXPECT_FALSE(m_state.errorFlag);
}

// Describes one way a whole package can be unusable: how to damage good bytes, the log expected
// for the package path, and whether the decoder rather than the checks is blamed.
struct PackageFailure {
    const char *title;
    std::function<QByteArray(const QByteArray &good)>
        damage; // the bytes to store; nullopt-like: empty = no file
    // A plain function pointer, because most expected logs name the package path, which is known
    // only once the fixture has run.
    QStringList (*expectedLog)(const QString &package);
    // Compared with m_state.decoderFailed. Only the case whose bytes pass the checks but cannot be
    // decompressed sets it.
    bool decoderFault;
};

class PackageFailureTest : public ApplyUpdTest, public ::testing::WithParamInterface<PackageFailure> {};

// Every failure of the package as a whole must leave the target tree unchanged, set the error
// flag, and log the reason.
TEST_P(PackageFailureTest, LeavesTheFolderAloneAndLogsWhy)
{
    put(QStringLiteral("a.txt"), "A");
    const auto before = snapshotTree(m_target);
    // A valid one-record package, built in memory, for the damage function to start from.
    const QByteArray good = TestPackage().add(QStringLiteral("b.txt"), "B").build();
    const QByteArray stored = GetParam().damage(good);
    // A null result means no package file is written, which is the Missing case. left(9) and the
    // other damages return non-null data and are written out.
    if (!stored.isNull()) {
        ASSERT_TRUE(writeFile(m_package, stored));
    }
    // The engine is called directly rather than through apply(), since the package bytes have
    // already been stored (or deliberately not).
    m_engine.ApplyUpdFile(m_package);

    EXPECT_EQ(logLines(), GetParam().expectedLog(m_package));
    EXPECT_TRUE(m_state.errorFlag);
    EXPECT_EQ(m_state.decoderFailed, GetParam().decoderFault);
    // The snapshot also covers hidden files, so a temporary file or journal left behind would show
    // up as a difference.
    EXPECT_EQ(snapshotTree(m_target), before) << "nothing written, no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Packages, PackageFailureTest,
    ::testing::Values(
        PackageFailure{"Missing", [](const QByteArray &) { return QByteArray(); },
                       [](const QString &p) {
                           // With no file on disk, the log names the package path under a "Can't
                           // find" line.
                           return QStringList{QStringLiteral("Updates not applied."),
                                              QStringLiteral("Can't find file containing changes"),
                                              QStringLiteral("   ") + p};
                       },
                       false},
        PackageFailure{"TooShort", [](const QByteArray &good) { return good.left(9); },
                       [](const QString &p) {
                           return QStringList{QStringLiteral("Updates not applied."),
                                              QStringLiteral("Error reading the changes in file"),
                                              QStringLiteral("   ") + p};
                       },
                       false},
        PackageFailure{
            "WrongLabel",
            [](const QByteArray &good) -> QByteArray { return QByteArray("Update-32  1.03") + good.mid(15); },
            [](const QString &p) {
                return QStringList{
                    QStringLiteral("Updates not applied."), QStringLiteral("The file"),
                    QStringLiteral("   ") + p,
                    QStringLiteral("is not an Update File supported by this version of Update."),
                    QStringLiteral(
                        "Expecting ID label \"Update-32  1.04\" but found \"Update-32  1.03\" instead.")};
            },
            false},
        PackageFailure{"DamagedBytes",
                       [](const QByteArray &good) {
                           // Flips bit 0x40 of the second-to-last byte. The header stays intact
                           // but the stored content no longer matches, so the package is refused
                           // as corrupt without blaming the decoder.
                           QByteArray bad = good;
                           bad[bad.size() - 2] = char(bad[bad.size() - 2] ^ 0x40);
                           return bad;
                       },
                       [](const QString &) {
                           return QStringList{
                               QStringLiteral("Updates not applied."),
                               QStringLiteral("Invalid changes. The Update File may be corrupt.")};
                       },
                       false},
        PackageFailure{"UndecodableContent",
                       [](const QByteArray &) {
                           // Correct header and CRC around a bit stream whose code tables are no prefix code.
                           UpdHeader header;
                           // The declared content size is 400 bytes, while the 64 bytes of 0xFF
                           // that follow cannot produce it. The message is the same as for damaged
                           // bytes, but decoderFault is true.
                           header.DecompressedSize = 400;
                           QBuffer file;
                           file.open(QIODevice::WriteOnly);
                           WriteUpdFile(file, header, QByteArray(64, char(0xFF)));
                           return file.data();
                       },
                       [](const QString &) {
                           return QStringList{
                               QStringLiteral("Updates not applied."),
                               QStringLiteral("Invalid changes. The Update File may be corrupt.")};
                       },
                       true}),
    [](const ::testing::TestParamInfo<PackageFailure> &info) { return std::string(info.param.title); });

// The target folder as the record tables see it.
struct Workspace {
    QString target;
    QStringList immutable;

    QString path(const QString &name) const { return target + name; }
    // Ignores writeFile's result. A failed write shows up later as an unexpected log line instead
    // of stopping the test here.
    void put(const QString &name, const QByteArray &content) const { writeFile(target + name, content); }
    bool makeImmutable(const QString &name)
    {
        if (!test::setImmutable(target + name, true))
            return false;
        immutable.append(target + name);
        return true;
    }
};

// One record that must be skipped: how to set up the folder and the record, the text logged under
// the skip line, and whether the skip leaves the error flag clear.
struct RecordFailure {
    const char *title;
    // Prepares the folder and adds the failing record; returns its file name, or an empty
    // name when the file system cannot provide the situation.
    std::function<QString(Workspace &, TestPackage &)> prepare;
    QString message; // logged after "Skipping file:"; empty when it names a path of the test
    // True only for deleting a file that is already absent. Every other skip must set the error
    // flag.
    bool harmless;
};

class RecordFailureTest : public ApplyUpdTest, public ::testing::WithParamInterface<RecordFailure> {
protected:
    // Clears the flags the prepare functions set before the base TearDown runs, so the temporary
    // folder can be removed.
    void TearDown() override
    {
        for (const QString &path : m_workspace.immutable)
            test::setImmutable(path, false);
        ApplyUpdTest::TearDown();
    }
    Workspace m_workspace;
};

TEST_P(RecordFailureTest, SkipsTheRecordLogsItAndGoesOn)
{
    // Must come before prepare, which writes files relative to this target.
    m_workspace.target = m_target;
    TestPackage package;
    package.section("1.0", "1.1");
    // Section "1.0" comes first, so messages about versions name "1.0".
    const QString name = GetParam().prepare(m_workspace, package);
    if (name.isEmpty())
        GTEST_SKIP() << "the file system cannot mark files immutable";
    package.add(QStringLiteral("next.txt"), "next");
    apply(package);

    const QStringList log = logLines();
    // The "   " prefix is applied only to the first line. Continuation lines carry their own
    // indent inside message, so for NameLeavesTheFolder this gives "   The file name", "
    // ../escaped.txt" and an unindented final line.
    const QStringList messageLines =
        QString(QStringLiteral("   ") + GetParam().message).split(QStringLiteral("\r\n"));
    // With an empty message, messageLines is {"   "}, so at least two lines are still required.
    // That guarantees log[0] exists and a message line follows.
    ASSERT_GE(log.size(), 1 + messageLines.size());
    // Names in records use '\\', but the log shows the resolved path with '/'. The prepare
    // functions therefore return the slash form.
    EXPECT_EQ(log[0], QStringLiteral("Skipping file: ") + m_target + name);
    // An empty message stands for a text that contains a path of this test run, so only the skip
    // line is compared.
    if (!GetParam().message.isEmpty()) {
        EXPECT_EQ(log.mid(1, messageLines.size()), messageLines);
    }
    EXPECT_EQ(m_state.errorFlag, !GetParam().harmless);
    EXPECT_EQ(readFile(path(QStringLiteral("next.txt"))), QByteArray("next"))
        << "the following record is applied";
    // Any temporary file left by a record that failed halfway would be listed in the failure
    // output.
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(QLatin1Char(' ')).toStdString();
}

const QString kNotFound = QStringLiteral("Datei nicht gefunden.");

INSTANTIATE_TEST_SUITE_P(
    Records, RecordFailureTest,
    ::testing::Values(
        RecordFailure{"DeleteMissing",
                      [](Workspace &, TestPackage &p) {
                          // Deleting a file that is already gone is the one harmless case, so the
                          // flag must stay clear.
                          p.remove(QStringLiteral("nothere.txt"));
                          return QStringLiteral("nothere.txt");
                      },
                      kNotFound, true},
        RecordFailure{"DifferenceOfMissingFile",
                      [](Workspace &, TestPackage &p) {
                          // Unlike a delete, a difference on a missing file sets the error flag,
                          // because the update it carries cannot be made.
                          p.difference(QStringLiteral("nothere.txt"), kOld, kNew);
                          return QStringLiteral("nothere.txt");
                      },
                      kNotFound, false},
        RecordFailure{"AlreadyUpdated",
                      [](Workspace &w, TestPackage &p) {
                          // The installed file already holds kNew, and the engine tells this apart
                          // from an unexpected version.
                          w.put(QStringLiteral("f.txt"), kNew);
                          p.difference(QStringLiteral("f.txt"), kOld, kNew);
                          return QStringLiteral("f.txt");
                      },
                      QStringLiteral("Datei bereits aktualisiert !"), false},
        RecordFailure{"OtherVersion",
                      [](Workspace &w, TestPackage &p) {
                          // The content is neither kOld nor kNew, so the message names the version
                          // the section expects.
                          w.put(QStringLiteral("f.txt"), "some other version");
                          p.difference(QStringLiteral("f.txt"), kOld, kNew);
                          return QStringLiteral("f.txt");
                      },
                      QStringLiteral("File is not expected version \"1.0\""), false},
        RecordFailure{"DifferenceBytesDamaged",
                      [](Workspace &w, TestPackage &p) {
                          w.put(QStringLiteral("f.txt"), kOld);
                          // A kind-1 record whose old and new contents are correct but whose
                          // payload is not a difference. It must be refused as corrupt, with no
                          // change to f.txt.
                          p.raw(QStringLiteral("f.txt"), 1, kOld, kNew,
                                test::differencePayload("not really a difference", 0x12345678));
                          return QStringLiteral("f.txt");
                      },
                      QStringLiteral("Invalid changes. The Update File may be corrupt."), false},
        RecordFailure{"DifferenceNotApplicable",
                      [](Workspace &w, TestPackage &p) {
                          w.put(QStringLiteral("f.txt"), kOld);
                          // Forty identical bytes as the payload give a different message from the
                          // corrupt case: the payload is read, but applying it fails.
                          p.raw(QStringLiteral("f.txt"), 1, kOld, kNew,
                                test::differencePayload(QByteArray(40, char(7))));
                          return QStringLiteral("f.txt");
                      },
                      QStringLiteral("Error applying changes."), false},
        RecordFailure{"UpdatedFileWrong",
                      [](Workspace &w, TestPackage &p) {
                          w.put(QStringLiteral("f.txt"), kOld);
                          // The stated new identity is kNew + "more" while applying yields kNew.
                          // The check after applying fails and the installed kOld must stay.
                          p.differenceWithIdentities(QStringLiteral("f.txt"), kOld, kNew, kOld,
                                                     kNew + "more");
                          return QStringLiteral("f.txt");
                      },
                      QStringLiteral("Updated file fails CRC check."), false},
        RecordFailure{"AddedFileWrong",
                      [](Workspace &, TestPackage &p) {
                          // Kind 2 declares "content" but carries "CONTENT", so the added bytes
                          // fail their check and no file is created.
                          p.raw(QStringLiteral("f.txt"), 2, {}, "content", "CONTENT");
                          return QStringLiteral("f.txt");
                      },
                      QStringLiteral("Added file fails CRC check."), false},
        RecordFailure{
            "NameLeavesTheFolder",
            [](Workspace &, TestPackage &p) {
                // The "..\\" record name is converted to "../" before the refusal, as the returned
                // name and the message both show.
                p.add(QStringLiteral("..\\escaped.txt"), "outside");
                return QStringLiteral("../escaped.txt");
            },
            QStringLiteral(
                "The file name\r\n   ../escaped.txt\r\nleads outside the target folder and is refused."),
            false},
        RecordFailure{"AbsoluteName",
                      [](Workspace &w, TestPackage &p) {
                          // An absolute path in the target's parent folder. The message is left
                          // empty because its text contains this run's temporary path.
                          const QString outside =
                              QFileInfo(w.target).dir().absoluteFilePath(QStringLiteral("abs.txt"));
                          p.add(outside, "outside");
                          return outside;
                      },
                      QString(), false},
        RecordFailure{"FolderInTheWay",
                      [](Workspace &w, TestPackage &p) {
                          // A plain file sits where the record needs a folder, so the new file
                          // cannot be placed under it.
                          w.put(QStringLiteral("blocker"), "a file where a folder should be");
                          p.add(QStringLiteral("blocker\\inner.txt"), "x");
                          return QStringLiteral("blocker/inner.txt");
                      },
                      QString(), false},
        RecordFailure{"DeleteLockedFile",
                      [](Workspace &w, TestPackage &p) {
                          w.put(QStringLiteral("locked.txt"), "stays");
                          // Returning an empty name makes the test skip when the file system
                          // cannot set the immutable flag.
                          if (!w.makeImmutable(QStringLiteral("locked.txt")))
                              return QString();
                          p.remove(QStringLiteral("locked.txt"));
                          return QStringLiteral("locked.txt");
                      },
                      QStringLiteral("Cannot delete old file. The file may be read-only. If so, change the "
                                     "attribute and try again."),
                      false},
        RecordFailure{
            "ReplaceLockedFile",
            [](Workspace &w, TestPackage &p) {
                // The file holds the expected kOld, so the difference itself succeeds and only
                // putting the result in place fails.
                w.put(QStringLiteral("locked.txt"), kOld);
                if (!w.makeImmutable(QStringLiteral("locked.txt")))
                    return QString();
                p.difference(QStringLiteral("locked.txt"), kOld, kNew);
                return QStringLiteral("locked.txt");
            },
            QStringLiteral(
                "Cannot replace file. The file may be read-only. If so, change the attribute and try again."),
            false}),
    [](const ::testing::TestParamInfo<RecordFailure> &info) { return std::string(info.param.title); });

TEST_F(ApplyUpdTest, RefusedNamesWriteNothingOutsideTheTargetFolder)
{
    // Four ways of reaching outside the target: a leading "..", a ".." that climbs above a
    // subfolder, an absolute path in the root, and a delete of the package itself one level up.
    TestPackage package;
    package.add(QStringLiteral("..\\escaped.txt"), "x")
        .add(QStringLiteral("sub\\..\\..\\escaped2.txt"), "x")
        .add(m_root.filePath(QStringLiteral("abs.txt")), "x")
        .remove(QStringLiteral("..\\pkg.upd"));
    ASSERT_TRUE(package.writeTo(m_package));
    // Taken after the package is written, so any write, creation or deletion anywhere under the
    // root, the package included, changes the snapshot.
    const auto outsideBefore = snapshotTree(m_root.path());
    m_engine.ApplyUpdFile(m_package);
    auto outsideAfter = snapshotTree(m_root.path());
    EXPECT_EQ(outsideAfter, outsideBefore);
    EXPECT_TRUE(m_state.errorFlag);
}

// With the new-name flag set, an updated file that cannot replace its locked original is kept
// under a "New_" name. Both contents remain and the run counts as a success.
TEST_F(ApplyUpdTest, AnUpdatedFileThatCannotTakeItsNameIsLeftAsNewWhenThePackageAllowsIt)
{
    put(QStringLiteral("busy.txt"), kOld);
    if (!makeImmutable(path(QStringLiteral("busy.txt"))))
        GTEST_SKIP() << "the file system cannot mark files immutable";
    // The third argument of apply sets the new-name flag in the package header.
    apply(TestPackage().section("1", "2").difference(QStringLiteral("busy.txt"), kOld, kNew), false, true);

    EXPECT_EQ(readFile(path(QStringLiteral("busy.txt"))), kOld);
    EXPECT_EQ(readFile(path(QStringLiteral("New_busy.txt"))), kNew);
    const QStringList expectedLog{QStringLiteral("Gave updated file"),
                                  QStringLiteral("   ") + path(QStringLiteral("busy.txt")),
                                  QStringLiteral("a new, temporary name because it appears to be in use:"),
                                  QStringLiteral("   ") + path(QStringLiteral("New_busy.txt")),
                                  QString(),
                                  QStringLiteral("Updated file to version \"2\":"),
                                  QStringLiteral("   ") + path(QStringLiteral("busy.txt")),
                                  QString()};
    // The rename note comes before the usual "Updated file" entry, which still names the original
    // path.
    EXPECT_EQ(logLines(), expectedLog);
    EXPECT_FALSE(m_state.errorFlag);
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

// All or nothing: whichever record fails, everything before it is undone and the folder is
// exactly as it was.
class AllOrNothingTest : public ApplyUpdTest, public ::testing::WithParamInterface<int> {};

TEST_P(AllOrNothingTest, AFailingRecordUndoesEveryChangeBeforeIt)
{
    put(QStringLiteral("a.txt"), kOld);
    put(QStringLiteral("b.txt"), "replace me");
    put(QStringLiteral("c.txt"), "delete me");
    put(QStringLiteral("readonly.txt"), kOld);
    // A read-only file that is differenced successfully before the failure. The undo must restore
    // it too, not just writable files.
    QFile::setPermissions(path(QStringLiteral("readonly.txt")),
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // The only record that fails: the installed content is neither kOld nor kNew.
    put(QStringLiteral("d.txt"), "not the version the package expects");
    const auto before = snapshotTree(m_target);

    std::vector<std::function<void(TestPackage &)>> records{
        [](TestPackage &p) { p.difference(QStringLiteral("a.txt"), kOld, kNew); },
        [](TestPackage &p) { p.add(QStringLiteral("new\\deep\\n.txt"), "new file in new folders"); },
        [](TestPackage &p) { p.replace(QStringLiteral("b.txt"), "replaced"); },
        [](TestPackage &p) { p.remove(QStringLiteral("c.txt")); },
        [](TestPackage &p) { p.difference(QStringLiteral("readonly.txt"), kOld, kNew); },
    };
    const auto failing = [](TestPackage &p) { p.difference(QStringLiteral("d.txt"), kOld, kNew); };
    // Values 0, 1, 2, 3 and 5 put the failure before the first record, between records, and after
    // all five.
    records.insert(records.begin() + GetParam(), failing);
    TestPackage package;
    package.section("1.0", "2.0");
    for (const auto &record : records)
        record(package);
    apply(package, true);

    // The whole tree, folders included, must match the snapshot. The folders "new" and "new/deep"
    // created by the addition must therefore be gone again.
    EXPECT_EQ(snapshotTree(m_target), before);
    EXPECT_TRUE(m_state.errorFlag);
    const QStringList log = logLines();
    const QStringList tail{QStringLiteral("Skipping file: ") + path(QStringLiteral("d.txt")),
                           QStringLiteral("   File is not expected version \"1.0\""),
                           QString(),
                           QStringLiteral("Undoing changes because this update must be \"all or nothing.\""),
                           QStringLiteral("Updates not applied."),
                           QString()};
    ASSERT_GE(log.size(), tail.size());
    // Only the last six lines are compared. How many entries come before them depends on how many
    // records ran before the failure.
    EXPECT_EQ(log.mid(log.size() - tail.size()), tail);
}

INSTANTIATE_TEST_SUITE_P(FailingRecord, AllOrNothingTest, ::testing::Values(0, 1, 2, 3, 5));

// New files whose names are free are written in groups and put in place together. All or nothing
// still undoes them all, also a group already in place when a later record fails; a name that
// someone takes while its new file waits in a group is never replaced, and with all or nothing
// the file that took it stays through the undoing.
TEST_F(ApplyUpdTest, NewFilesWrittenInGroupsKeepAllOrNothingAndNeverTakeAName)
{
    // A small table of cases run one after another on the same fixture. The target is emptied, the
    // error flag reset and the view hook replaced for each case.
    struct Case {
        const char *name;
        bool allOrNothing;
        int files;        // new files "n/f<i>.txt", in this order
        bool failAtEnd;   // a record after them fails
        int takenWhileOn; // while the file of this number is announced, someone writes file 1 (-1: nobody)
    };
    // kMaxFiles plus 76 files forces at least two groups, so the first group is already in place
    // when the failing record at the end is reached.
    const Case cases[] = {
        {"more files than a group, then a failing record, all or nothing", true, int(NewFileGroup::kMaxFiles) + 76, true, -1},
        {"more files than a group, then a failing record", false, int(NewFileGroup::kMaxFiles) + 76, true, -1},
        {"a name taken while its file waits, all or nothing", true, 3, false, 2},
        {"a name taken while its file waits", false, 3, false, 2},
    };
    const QByteArray theirs = "someone else's file";
    for (const Case &c : cases) {
        emptyTarget();
        // The folder "n" already exists, so the new files are the only changes the engine makes.
        ASSERT_TRUE(QDir().mkpath(m_target + QStringLiteral("n")));
        put(QStringLiteral("d.txt"), "not the version the package expects");
        const auto before = snapshotTree(m_target);
        TestPackage package;
        package.section("1.0", "2.0");
        // Slash form for checking the tree. The records themselves use the backslash form a few
        // lines below.
        auto name = [](int i) { return QStringLiteral("n/f%1.txt").arg(i); };
        auto content = [](int i) { return "file " + QByteArray::number(i); };
        for (int i = 0; i < c.files; ++i)
            package.add(QStringLiteral("n\\f%1.txt").arg(i), content(i));
        if (c.failAtEnd)
            package.difference(QStringLiteral("d.txt"), kOld, kNew);
        // While file 2 is announced, file 1 is written by someone else, at a time when file 1 may
        // be waiting in a group that is not yet in place.
        m_view.onFile = [&](const QString &file) {
            if (c.takenWhileOn >= 0 && file == path(name(c.takenWhileOn)))
                writeFile(path(name(1)), theirs);
        };
        // The flag is a fixture member that keeps its value between cases, so it is cleared before
        // each run.
        m_state.errorFlag = false;
        apply(package, c.allOrNothing);
        m_view.onFile = nullptr;

        // Each case ends in failure, either from the mismatched d.txt or from the name that was
        // taken.
        EXPECT_TRUE(m_state.errorFlag) << c.name;
        EXPECT_TRUE(temporaryFiles().isEmpty()) << c.name;
        EXPECT_FALSE(hasInterruptedUpdate(m_target)) << c.name;
        auto now = snapshotTree(m_target);
        // pkg.log is left out of the comparison. The check is about the target's own files.
        now.remove(QStringLiteral("pkg.log"));
        if (c.takenWhileOn >= 0) {
            EXPECT_EQ(now.value(name(1)), theirs) << c.name;
            // The file that was not placed must be named somewhere in the log.
            EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(path(name(1)))) << c.name;
        }
        for (int i = 0; i < c.files; ++i) {
            // File 1 belongs to the other writer in those cases and was checked above.
            if (c.takenWhileOn >= 0 && i == 1)
                continue;
            if (c.allOrNothing)
                EXPECT_FALSE(now.contains(name(i))) << c.name << ": " << name(i).toStdString();
            else
                EXPECT_EQ(now.value(name(i)), content(i)) << c.name << ": " << name(i).toStdString();
        }
        // The whole tree is compared only when nobody interfered. Otherwise file 1 is expected to
        // remain.
        if (c.allOrNothing && c.takenWhileOn < 0)
            EXPECT_EQ(now, before) << c.name;
        EXPECT_EQ(now.value(QStringLiteral("d.txt")), before.value(QStringLiteral("d.txt"))) << c.name;
    }
}

// After a successful all-or-nothing run, the expected tree holds exactly three entries, so no
// saved copy of ro.txt or ro-delete.txt may be left anywhere.
TEST_F(ApplyUpdTest, AllOrNothingSuccessLeavesNoSavedFileEvenAReadOnlyOne)
{
    put(QStringLiteral("ro.txt"), kOld);
    put(QStringLiteral("ro-delete.txt"), "gone");
    for (const char *name : {"ro.txt", "ro-delete.txt"})
        QFile::setPermissions(path(QString::fromLatin1(name)), QFileDevice::ReadOwner);
    apply(TestPackage()
              .difference(QStringLiteral("ro.txt"), kOld, kNew)
              .remove(QStringLiteral("ro-delete.txt"))
              .add(QStringLiteral("x\\y.txt"), "y"),
          true);
    const QMap<QString, QByteArray> expected{
        {QStringLiteral("ro.txt"), kNew}, {QStringLiteral("x"), "<dir>"}, {QStringLiteral("x/y.txt"), "y"}};
    EXPECT_EQ(snapshotTree(m_target), expected);
    EXPECT_FALSE(m_state.errorFlag);
}

// The undo removes only what the package created. A folder that another writer has filled in the
// meantime stays, together with a log entry naming it.
TEST_F(ApplyUpdTest, UndoKeepsACreatedFolderThatIsNoLongerEmptyAndSaysSo)
{
    put(QStringLiteral("d.txt"), "unexpected version");
    // Runs when d.txt is announced. By then made/n.txt has been added, and the stray file lands in
    // the folder the package created.
    m_view.onFile = [this](const QString &file) {
        if (file.endsWith(QStringLiteral("d.txt")))
            writeFile(path(QStringLiteral("made/stray.txt")), "someone else's");
    };
    apply(
        TestPackage().add(QStringLiteral("made\\n.txt"), "n").difference(QStringLiteral("d.txt"), kOld, kNew),
        true);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("made/stray.txt"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("made/n.txt"))));
    EXPECT_TRUE(logLines().contains(QStringLiteral("Cannot remove created directory")));
    EXPECT_TRUE(logLines().contains(QStringLiteral("   ") + path(QStringLiteral("made"))));
}

// The engine never clears errorFlag at the start of a package. Once set, it stays set through
// later successful packages, and each run still reaches the finished handler.
TEST_F(ApplyUpdTest, TheErrorFlagOutlivesAPackageAndCoversTheNext)
{
    apply(TestPackage().difference(QStringLiteral("missing.txt"), kOld, kNew));
    ASSERT_TRUE(m_state.errorFlag);
    apply(TestPackage().add(QStringLiteral("fine.txt"), "fine"));
    EXPECT_EQ(readFile(path(QStringLiteral("fine.txt"))), QByteArray("fine"));
    EXPECT_TRUE(m_state.errorFlag);
    EXPECT_EQ(m_finished.size(), 2);
}

TEST_F(ApplyUpdTest, ATargetFolderThatCannotBeWrittenFailsThePackage)
{
    put(QStringLiteral("a.txt"), kOld);
    const auto before = snapshotTree(m_target);
    // The target is made immutable itself, so the package fails as a whole: the log starts with
    // the refusal and the tree is unchanged.
    if (!makeImmutable(m_target))
        GTEST_SKIP() << "the file system cannot mark folders immutable";
    apply(TestPackage().difference(QStringLiteral("a.txt"), kOld, kNew).add(QStringLiteral("b.txt"), "b"));
    EXPECT_EQ(snapshotTree(m_target), before);
    EXPECT_TRUE(m_state.errorFlag);
    ASSERT_FALSE(logLines().isEmpty());
    EXPECT_EQ(logLines().first(), QStringLiteral("Updates not applied."));
}

// The package is copied where nobody can reach it before it is checked, and the copy is applied:
// a package swapped on disk after the check does not get in.
TEST_F(ApplyUpdTest, TheBytesAppliedAreTheBytesChecked)
{
    ASSERT_TRUE(TestPackage().add(QStringLiteral("b.txt"), "checked").writeTo(m_package));
    QByteArray seen;
    // The hook receives the original path and a device to read. Overwriting the file at that path
    // inside the hook shows whether the engine later applies what it checked or re-reads the path.
    m_engine.setPackageCheck([&](const QString &updPath, QIODevice &package) {
        seen = package.readAll();
        EXPECT_TRUE(TestPackage().add(QStringLiteral("b.txt"), "swapped").writeTo(updPath));
        // An empty optional accepts the package. A string refuses it, and that string becomes the
        // logged reason.
        return std::optional<QString>();
    });
    m_engine.ApplyUpdFile(m_package);
    EXPECT_FALSE(m_state.errorFlag) << logLines().join(QLatin1Char('|')).toStdString();
    // The bytes the hook read are the ones written before the swap.
    EXPECT_EQ(seen, TestPackage().add(QStringLiteral("b.txt"), "checked").build());
    EXPECT_EQ(readFile(path(QStringLiteral("b.txt"))), "checked");
    EXPECT_EQ(QDir(m_target).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("b.txt")})
        << "the private copy leaves nothing behind";
}

TEST_F(ApplyUpdTest, APackageCheckThatRefusesKeepsThePackageFromBeingApplied)
{
    m_engine.setPackageCheck(
        [](const QString &, QIODevice &) { return std::optional<QString>(QStringLiteral("no signature")); });
    apply(TestPackage().add(QStringLiteral("b.txt"), "b"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("b.txt"))));
    EXPECT_EQ(logLines(),
              (QStringList{QStringLiteral("Updates not applied."), QStringLiteral("no signature")}));
}

// Returns only the permission bits (mask 0777), or 0 when stat fails. A file that does not exist
// therefore reads as mode 0, which the kind-5 cases use for "naming no file".
mode_t modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

// Sets the mode with chmod directly, so the value is exactly the octal given.
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Replaced and differenced files keep the permission bits of the file they replace; a kind-5
// record gives a file its execute bits. Both with and without all or nothing.
TEST_F(ApplyUpdTest, PermissionBitsAreKeptAndExecuteBitsSet)
{
    // The cases run twice, once with the all-or-nothing flag and once without. mask picks the bits
    // that are compared, so a new file is judged only on its execute bits.
    struct Case {
        const char *name;
        mode_t installedMode; // 0: no installed file
        std::function<void(TestPackage &)> record;
        mode_t expected;
        mode_t mask;
    };
    const Case cases[] = {
        {"difference keeps 0755", 0755,
         [](TestPackage &p) { p.difference(QStringLiteral("prog"), kOld, kNew); }, 0755, 0777},
        {"replacement keeps 0750", 0750, [](TestPackage &p) { p.replace(QStringLiteral("prog"), kNew); }, 0750,
         0777},
        {"addition over a file keeps 0700", 0700, [](TestPackage &p) { p.add(QStringLiteral("prog"), kNew); },
         0700, 0777},
        {"a new program gets the execute bits of its record", 0,
         [](TestPackage &p) {
             // Adds a file in a new folder, then gives it execute bits 0755 through a kind-5
             // record. Only the 0111 bits are checked.
             p.add(QStringLiteral("bin\\prog"), kNew)
                 .unknownKind(QStringLiteral("bin\\prog"), 5, test::int32Bytes(0755));
         },
         0111, 0111},
        {"a record can take the execute bits away", 0755,
         [](TestPackage &p) {
             // Kind 5 can also clear bits: a file replacing a 0755 original ends at 0644.
             p.replace(QStringLiteral("prog"), kNew).unknownKind(QStringLiteral("prog"), 5, test::int32Bytes(0644));
         },
         0644, 0777},
    };
    for (const bool allOrNothing : {false, true}) {
        for (const Case &c : cases) {
            emptyTarget();
            QDir().mkpath(m_target);
            // Cases with an installed file use "prog"; the single case without one uses
            // "bin/prog".
            const QString name = c.installedMode ? QStringLiteral("prog") : QStringLiteral("bin/prog");
            if (c.installedMode) {
                put(name, kOld);
                // The mode is set after writing, so the installed file's starting mode is exactly
                // the one the case names.
                ASSERT_TRUE(setMode(path(name), c.installedMode));
            }
            TestPackage package;
            package.section("1", "2");
            c.record(package);
            apply(package, allOrNothing);
            EXPECT_FALSE(m_state.errorFlag) << c.name << logLines().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(readFile(path(name)), kNew) << c.name;
            // modeOf & mask must equal expected. For the new program, mode & 0111 must be 0111.
            EXPECT_EQ(modeOf(path(name)) & c.mask, c.expected) << c.name << " all or nothing " << allOrNothing;
        }
    }
}

// Trees as updpack sees them, turned into a package by the builder and applied by the engine.
TEST_F(ApplyUpdTest, PackagesOfTheBuilderApplyWhereAFolderBecomesAFileAndBack)
{
    // Pairs of trees for PackageBuilder to turn into a package. Each case runs with and without
    // the all-or-nothing flag.
    struct Case {
        const char *name;
        QMap<QString, QByteArray> oldTree;
        QMap<QString, QByteArray> newTree;
    };
    const Case cases[] = {
        {"a folder becomes a file",
         {{QStringLiteral("a/b"), "inner"}, {QStringLiteral("a/c/d"), "deeper"}, {QStringLiteral("z"), "z"}},
         {{QStringLiteral("a"), "now a file"}, {QStringLiteral("z"), "z"}}},
        {"a file becomes a folder",
         {{QStringLiteral("a"), "a file"}},
         {{QStringLiteral("a/b"), "inside"}}},
    };
    for (const bool allOrNothing : {false, true}) {
        for (const Case &c : cases) {
            QTemporaryDir trees;
            const QString oldFolder = trees.filePath(QStringLiteral("old"));
            const QString newFolder = trees.filePath(QStringLiteral("new"));
            for (auto it = c.oldTree.begin(); it != c.oldTree.end(); ++it)
                ASSERT_TRUE(writeFile(oldFolder + QLatin1Char('/') + it.key(), it.value()));
            for (auto it = c.newTree.begin(); it != c.newTree.end(); ++it)
                ASSERT_TRUE(writeFile(newFolder + QLatin1Char('/') + it.key(), it.value()));
            PackageBuilder builder;
            // The section maps the old tree to the new one, from version "1" to version "2".
            builder.addSection({oldFolder, newFolder, "1", "2"});
            QFile packageFile(m_package);
            ASSERT_TRUE(packageFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            packageFile.write(builder.build(allOrNothing, false));
            packageFile.close();

            emptyTarget();
            // The target starts as a copy of the old tree, which is what the builder's records
            // expect.
            for (auto it = c.oldTree.begin(); it != c.oldTree.end(); ++it)
                put(it.key(), it.value());
            m_engine.ApplyUpdFile(m_package);
            EXPECT_FALSE(m_state.errorFlag) << c.name << logLines().join(QLatin1Char('\n')).toStdString();
            // Folders are dropped from the snapshot, so only file paths and contents are compared
            // with newTree.
            QMap<QString, QByteArray> files;
            const QMap<QString, QByteArray> tree = snapshotTree(m_target);
            for (auto it = tree.begin(); it != tree.end(); ++it)
                if (it.value() != "<dir>")
                    files.insert(it.key(), it.value());
            EXPECT_EQ(files, c.newTree) << c.name << " all or nothing " << allOrNothing;
            // The filter includes folders and hidden entries, so a folder set aside during the
            // swap and left behind would be found.
            EXPECT_TRUE(QDir(m_target)
                            .entryList({QStringLiteral("*.tmp")}, QDir::AllEntries | QDir::Hidden | QDir::System)
                            .isEmpty())
                << c.name << ": no folder set aside stays";
            // Reset for the next case. A failure here must not spill into the next case's check.
            m_state.errorFlag = false;
        }
    }
}

// updpack records execute bits of new programs and of programs that become executable; the
// engine sets them, so an updated program can still be started.
TEST_F(ApplyUpdTest, ProgramsOfTheBuilderStayExecutable)
{
    QTemporaryDir trees;
    const QString oldFolder = trees.filePath(QStringLiteral("old"));
    const QString newFolder = trees.filePath(QStringLiteral("new"));
    // tavrindesktop is executable in both trees. script becomes executable only in the new tree,
    // and bin/tool is new at 0750.
    ASSERT_TRUE(writeFile(oldFolder + QStringLiteral("/tavrindesktop"), kOld));
    ASSERT_TRUE(writeFile(oldFolder + QStringLiteral("/script"), "echo 1\n"));
    ASSERT_TRUE(setMode(oldFolder + QStringLiteral("/tavrindesktop"), 0755));
    ASSERT_TRUE(writeFile(newFolder + QStringLiteral("/tavrindesktop"), kNew));
    ASSERT_TRUE(writeFile(newFolder + QStringLiteral("/script"), "echo 2\n"));
    ASSERT_TRUE(writeFile(newFolder + QStringLiteral("/bin/tool"), "a new program"));
    ASSERT_TRUE(setMode(newFolder + QStringLiteral("/tavrindesktop"), 0755));
    ASSERT_TRUE(setMode(newFolder + QStringLiteral("/script"), 0755));
    ASSERT_TRUE(setMode(newFolder + QStringLiteral("/bin/tool"), 0750));
    PackageBuilder builder;
    builder.addSection({oldFolder, newFolder, "1", "2"});
    QFile packageFile(m_package);
    ASSERT_TRUE(packageFile.open(QIODevice::WriteOnly));
    packageFile.write(builder.build(false, false));
    packageFile.close();

    put(QStringLiteral("tavrindesktop"), kOld);
    ASSERT_TRUE(setMode(path(QStringLiteral("tavrindesktop")), 0755));
    put(QStringLiteral("script"), "echo 1\n");
    ASSERT_TRUE(setMode(path(QStringLiteral("script")), 0644));
    m_engine.ApplyUpdFile(m_package);
    EXPECT_FALSE(m_state.errorFlag) << logLines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(modeOf(path(QStringLiteral("tavrindesktop"))), mode_t(0755));
    EXPECT_EQ(modeOf(path(QStringLiteral("script"))) & 0111, mode_t(0111));
    // 0750 & 0111 is 0110: owner and group may execute, others may not. So the record carries the
    // new file's own execute bits, not a fixed value.
    EXPECT_EQ(modeOf(path(QStringLiteral("bin/tool"))) & 0111, mode_t(0110));
}

TEST_F(ApplyUpdTest, ALogThatIsALinkIsReplacedNeverWrittenThrough)
{
    // A link at the log's place points at a file outside the target with known content.
    const QString outside = m_root.filePath(QStringLiteral("outside.txt"));
    ASSERT_TRUE(writeFile(outside, "precious"));
    ASSERT_TRUE(QFile::link(outside, path(QStringLiteral("pkg.log"))));
    // A log without a language is enough here, since only saving is tested.
    UpdateLog log;
    log.add(QStringLiteral("Added new file:\r\n   x\r\n"));
    EXPECT_TRUE(log.saveToFile(path(QStringLiteral("pkg.log"))));
    EXPECT_EQ(readFile(outside), "precious");
    // The link itself is replaced by a regular file holding the log's UTF-8 text, and pkg.log is
    // then the only entry in the target.
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("pkg.log"))).isSymLink());
    EXPECT_EQ(readFile(path(QStringLiteral("pkg.log"))), log.text().toUtf8());
    EXPECT_EQ(QDir(m_target).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("pkg.log")});
}

TEST_F(ApplyUpdTest, ADecompressionBombIsStoppedWithinABound)
{
    // 25 bytes: the header declares 200 MiB of content and no compressed byte follows.
    UpdHeader header;
    // 200 << 20 is 209,715,200 bytes, that is 200 MiB, declared for a package with no compressed
    // data. The decoder must give up instead of producing that much output.
    header.DecompressedSize = 200 << 20;
    QFile file(m_package);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WriteUpdFile(file, header, QByteArrayView()));
    file.close();
    // 25 bytes in all, with nothing after the header.
    ASSERT_EQ(QFileInfo(m_package).size(), 25);
    m_engine.ApplyUpdFile(m_package);
    EXPECT_TRUE(m_state.decoderFailed);
    // value(1) returns an empty string if the log has fewer than two lines, so the comparison
    // fails instead of reading past the end.
    EXPECT_EQ(logLines().value(1), QStringLiteral("Invalid changes. The Update File may be corrupt."));
    EXPECT_TRUE(snapshotTree(m_target).isEmpty()) << "no temporary file and no journal stay";
}

TEST_F(ApplyUpdTest, AnUnexpectedErrorLeavesItsReasonInTheLog)
{
    put(QStringLiteral("a.txt"), kOld);
    const auto before = snapshotTree(m_target);
    QStringList savedLog;
    // Captures the log at the moment the run finishes. This shows the reason is logged before the
    // exception leaves ApplyUpdFile.
    m_engine.setFinishedHandler([&](const QString &) { savedLog = m_log.lines(); });
    // Throws at the first announced file, in the middle of an all-or-nothing package.
    m_view.onFile = [](const QString &) { throw std::runtime_error("the disk went away"); };
    ASSERT_TRUE(TestPackage().difference(QStringLiteral("a.txt"), kOld, kNew).writeTo(m_package, true));
    // The exception reaches the caller, and the all-or-nothing undo still leaves the tree as it
    // was.
    EXPECT_THROW(m_engine.ApplyUpdFile(m_package), std::runtime_error);
    EXPECT_TRUE(m_state.errorFlag);
    EXPECT_TRUE(savedLog.contains(QStringLiteral("the disk went away"))) << savedLog.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(snapshotTree(m_target), before);
}

TEST_F(ApplyUpdTest, ARecordNamingTheJournalIsRefused)
{
    // The reserved name is refused at top level, inside a subfolder, and in upper case as a folder
    // name. The check therefore looks at each part of the path and ignores case.
    for (const QString &name : {kUpdateJournalName, QStringLiteral("sub\\") + kUpdateJournalName,
                                kUpdateJournalName.toUpper() + QStringLiteral("\\x")}) {
        apply(TestPackage().add(name, "mine now").add(QStringLiteral("fine.txt"), "fine"));
        EXPECT_TRUE(m_state.errorFlag) << name.toStdString();
        EXPECT_TRUE(logLines().contains(QStringLiteral("is reserved for the updater's journal and is refused.")))
            << name.toStdString();
        // Refusing the record must not leave a journal behind that would look like an interrupted
        // run.
        EXPECT_FALSE(hasInterruptedUpdate(m_target));
        EXPECT_EQ(readFile(path(QStringLiteral("fine.txt"))), "fine");
        // Reset so the next name's run is judged on its own.
        m_state.errorFlag = false;
    }
}

} // namespace
// A user who can write into the target swaps a folder for a link to elsewhere, again and again,
// while a package writes into that folder: no file may land outside the target.
TEST_F(ApplyUpdTest, AFolderSwappedForALinkMidPackageLeadsNothingOutside)
{
    // The folder outside the target that a link is made to point at.
    const QString outside = m_root.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    TestPackage package;
    package.section("1", "2");
    for (int i = 0; i < 100; ++i)
        package.add(QStringLiteral("sub\\deeper\\f%1.txt").arg(i), "x");
    ASSERT_TRUE(package.writeTo(m_package));
    // Paths converted once to native bytes for the POSIX calls in the thread.
    const QByteArray sub = QFile::encodeName(m_target + QStringLiteral("sub"));
    const QByteArray aside = QFile::encodeName(m_target + QStringLiteral("aside"));
    const QByteArray link = QFile::encodeName(outside);
    // With the link in place, target/sub/deeper resolves to outside/deeper. Any file the engine
    // wrote through the link would land there.
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/deeper")));
    // Twenty runs vary the timing between the engine and the swapping thread.
    for (int run = 0; run < 20; ++run) {
        emptyTarget();
        ASSERT_TRUE(QDir().mkpath(m_target + QStringLiteral("sub/deeper")));
        std::atomic<bool> stop{false};
        // Moves sub aside, puts a link to outside in its place, lets the other thread run, then
        // removes the link and moves sub back, until stop is set.
        std::thread swapper([&] {
            while (!stop) {
                if (::rename(sub.constData(), aside.constData()) == 0) {
                    if (::symlink(link.constData(), sub.constData()) == 0) {
                        std::this_thread::yield();
                        ::unlink(sub.constData());
                    }
                    ::rename(aside.constData(), sub.constData());
                }
                std::this_thread::yield();
            }
        });
        // Applied while the thread keeps swapping. Some records may fail, which is why errorFlag
        // is reset at the end of each run.
        m_engine.ApplyUpdFile(m_package);
        // Set only after ApplyUpdFile returns, so the swapping covers the whole run before join
        // waits for the thread.
        stop = true;
        swapper.join();
        const QStringList landed = QDir(outside + QStringLiteral("/deeper"))
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Only where files land outside counts. Whether the run itself succeeded does not matter
        // here.
        ASSERT_TRUE(landed.isEmpty()) << "run " << run << ": " << landed.join(QLatin1Char(' ')).toStdString();
        m_state.errorFlag = false;
    }
}

// All or nothing must never remove more than the same package without the flag: a folder that
// holds a file the package does not name stays, and the package fails; a folder emptied by the
// package itself gives way in both.
TEST_F(ApplyUpdTest, AllOrNothingRemovesNoMoreThanThePackageWithoutTheFlag)
{
    // Each case installs some files, then applies its records with and without the all-or-nothing
    // flag. fails is the expected error flag in both runs.
    struct Case {
        const char *name;
        QStringList files; // installed, with content "mine"
        std::function<void(TestPackage &)> records;
        bool fails;
        QStringList kept; // files that must still be there
    };
    // The first three cases want a folder removed while it still holds a file the package never
    // names. The last empties the folder itself first.
    const Case cases[] = {
        {"a file takes the place of a folder holding a user's file", {QStringLiteral("fold/mine.txt")},
         [](TestPackage &p) { p.add(QStringLiteral("fold"), kNew); }, true, {QStringLiteral("fold/mine.txt")}},
        {"a file takes the place of a folder holding a user's file deeper down",
         {QStringLiteral("fold/a/b/mine.txt")}, [](TestPackage &p) { p.add(QStringLiteral("fold"), kNew); }, true,
         {QStringLiteral("fold/a/b/mine.txt")}},
        {"a hand-made delete record names a folder", {QStringLiteral("fold/mine.txt")},
         [](TestPackage &p) { p.remove(QStringLiteral("fold")); }, true, {QStringLiteral("fold/mine.txt")}},
        {"the package empties the folder first", {QStringLiteral("fold/pkg.txt")},
         [](TestPackage &p) { p.remove(QStringLiteral("fold\\pkg.txt")).add(QStringLiteral("fold"), kNew); },
         false, {}},
    };
    for (const bool allOrNothing : {false, true}) {
        for (const Case &c : cases) {
            emptyTarget();
            QDir().mkpath(m_target);
            for (const QString &file : c.files)
                put(file, "mine");
            // An empty subfolder is present in every case. In the last case it does not stop the
            // file "fold" from taking the folder's place.
            ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("fold/empty"))));
            const auto before = snapshotTree(m_target);
            m_state.errorFlag = false;
            TestPackage package;
            package.section("1", "2");
            c.records(package);
            apply(package, allOrNothing);
            const std::string label = std::string(c.name) + (allOrNothing ? " (all or nothing)" : "");
            EXPECT_EQ(m_state.errorFlag, c.fails) << label << logLines().join(QLatin1Char('|')).toStdString();
            for (const QString &kept : c.kept)
                EXPECT_EQ(readFile(path(kept)), QByteArray("mine")) << label;
            // A failing all-or-nothing run must leave the tree exactly as before, empty subfolder
            // included.
            if (c.fails && allOrNothing)
                EXPECT_EQ(snapshotTree(m_target), before) << label;
            // Only the last case succeeds, and "fold" then becomes a file holding kNew.
            if (!c.fails)
                EXPECT_EQ(readFile(path(QStringLiteral("fold"))), kNew) << label;
            EXPECT_TRUE(temporaryFiles().isEmpty()) << label;
        }
    }
}

// The target is taken in its canonical form, however the caller wrote it.
TEST_F(ApplyUpdTest, ATargetWrittenAnyWayAppliesTheSame)
{
    const QString root = m_root.path();
    const QString previous = QDir::currentPath();
    // Relative forms such as "target" resolve against the root, so every form names the same
    // folder.
    ASSERT_TRUE(QDir::setCurrent(root));
    // Doubled slashes, ".", "..", a trailing slash and relative paths. Each must end up as
    // m_target.
    const QString forms[] = {root + QStringLiteral("//target"), root + QStringLiteral("/./target/"),
                             root + QStringLiteral("/target/../target//"), QStringLiteral("target"),
                             QStringLiteral("./target/")};
    for (const QString &form : forms) {
        emptyTarget();
        QDir().mkpath(m_target);
        // The log is cleared so each form's run is judged on its own lines.
        m_log.clear();
        m_state.errorFlag = false;
        m_state.setTargetFolder(form);
        // Deleting a missing file is harmless, so the flag must stay clear whichever form was
        // used.
        apply(TestPackage().add(QStringLiteral("sub\\a.txt"), "A").remove(QStringLiteral("none.txt")));
        EXPECT_FALSE(m_state.errorFlag) << form.toStdString() << logLines().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(readFile(path(QStringLiteral("sub/a.txt"))), QByteArray("A")) << form.toStdString();
        // setTargetFolder stores the canonical absolute path with a trailing slash, whatever form
        // it was given.
        EXPECT_EQ(m_state.targetFolder, m_target) << form.toStdString();
    }
    // Restores the working directory for later tests. This is only reached if no ASSERT above
    // stopped the test.
    QDir::setCurrent(previous);
}

// A full disk is a failure like any other: the log says so with the system's reason, and no
// journal or temporary file stays.
TEST_F(ApplyUpdTest, AFullDiskIsReportedWithItsReasonAndLeavesNoJournal)
{
    const QString small = m_root.filePath(QStringLiteral("small"));
    // A 1 MiB tmpfs. When it cannot be mounted, reason() explains why and the test is skipped.
    test::SmallFileSystem fileSystem(small, "1m");
    if (!fileSystem.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << fileSystem.reason().toStdString();
    const QString target = small + QStringLiteral("/target/");
    ASSERT_TRUE(QDir().mkpath(target));
    // The target lives on the small file system, while the package is still written to m_root.
    m_state.setTargetFolder(target);
    // 600 KiB fits in the package but not in the small file system once it has been filled.
    QByteArray big(600 * 1024, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((quint32(i) * 7919u) ^ (quint32(i) >> 5)); // compresses poorly enough to stay small in the package
    struct Case {
        const char *name;
        qint64 spare;
    };
    // With 8 KiB spare, writing the file's content fails. With nothing spare, even the journal
    // cannot be written.
    for (const Case c : {Case{"no room for the package's content", 8 * 1024}, Case{"no room for the journal", 0}}) {
        // The filler from the previous case is removed before fillUp runs again, so each case
        // starts from the same amount of free space.
        QFile::remove(small + QStringLiteral("/filler"));
        ASSERT_TRUE(test::fillUp(small, c.spare));
        m_log.clear();
        m_state.errorFlag = false;
        apply(TestPackage().add(QStringLiteral("big.bin"), big));
        const QString log = logLines().join(QLatin1Char('\n'));
        EXPECT_TRUE(m_state.errorFlag) << c.name;
        // The system's own text for ENOSPC must appear in the log, in the local encoding.
        EXPECT_TRUE(log.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << c.name << ": " << log.toStdString();
        // Nothing at all stays in the target, neither the half-written file nor the journal.
        EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList())
            << c.name;
    }
}

// Kind 5 is ours only with its signature (or in the form an earlier maker wrote); anything else
// under the number, and a record naming no file of the target, is skipped without a word.
TEST_F(ApplyUpdTest, KindFiveIsAppliedOnlyWhenItIsOursAndNamesAFile)
{
    struct Case {
        const char *name;
        QByteArray payload;
        bool installed;
        mode_t expected;
    };
    // Only the first two payload forms are applied. Foreign data and a damaged signature leave
    // mode 0644, and a record for a missing file creates nothing, so modeOf reads 0.
    const Case cases[] = {
        {"ours", ExecuteBitsPayload(0755).mid(4), true, 0755},
        {"an earlier maker's form", test::int32Bytes(0755), true, 0755},
        {"another maker's record", QByteArray("some other tool's data"), true, 0644},
        {"another maker's four bytes", test::int32Bytes(0x12345678), true, 0644},
        {"ours with a damaged signature", ExecuteBitsPayload(0755).mid(4).replace(0, 1, "x"), true, 0644},
        {"ours naming no file", ExecuteBitsPayload(0755).mid(4), false, 0},
        {"another maker's naming no file", QByteArray("elsewhere"), false, 0},
    };
    for (const Case &c : cases) {
        emptyTarget();
        QDir().mkpath(m_target);
        if (c.installed) {
            put(QStringLiteral("prog"), kOld);
            ASSERT_TRUE(setMode(path(QStringLiteral("prog")), 0644));
        }
        m_state.errorFlag = false;
        // The package holds only the kind-5 record. Every case, applied or ignored, must log
        // nothing but the "no messages" line.
        apply(TestPackage().unknownKind(QStringLiteral("prog"), 5, c.payload));
        EXPECT_FALSE(m_state.errorFlag) << c.name;
        EXPECT_EQ(logLines(), QStringList{QStringLiteral("There are no messages to report.")}) << c.name;
        EXPECT_EQ(modeOf(path(QStringLiteral("prog"))), c.expected) << c.name;
        // A kind-5 record never creates the file it names.
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("prog"))), c.installed) << c.name;
    }
}

// A kind-5 record on a file that is a hard link (perhaps to a file outside the target) changes
// a copy of its own: the other name keeps its content and mode.
TEST_F(ApplyUpdTest, ExecuteBitsOfAHardLinkedFileNeverReachItsOtherNames)
{
    const QString outside = m_root.filePath(QStringLiteral("outside"));
    for (const bool allOrNothing : {false, true}) {
        emptyTarget();
        QDir().mkpath(m_target);
        // The outside file is recreated each round. The previous round's link and mode must not
        // carry over.
        QFile::remove(outside);
        ASSERT_TRUE(writeFile(outside, kOld));
        ASSERT_TRUE(setMode(outside, 0644));
        // prog and outside become two names of one inode, with a link count of 2 before the run.
        ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(path(QStringLiteral("prog"))).constData()),
                  0);
        m_state.errorFlag = false;
        // Sets 0755 through a kind-5 record, once with and once without all-or-nothing.
        apply(TestPackage().unknownKind(QStringLiteral("prog"), 5, ExecuteBitsPayload(0755).mid(4)), allOrNothing);
        EXPECT_FALSE(m_state.errorFlag) << allOrNothing << ": " << logLines().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(modeOf(outside), mode_t(0644)) << allOrNothing;
        EXPECT_EQ(modeOf(path(QStringLiteral("prog"))), mode_t(0755)) << allOrNothing;
        EXPECT_EQ(readFile(path(QStringLiteral("prog"))), kOld) << allOrNothing;
        EXPECT_EQ(readFile(outside), kOld) << allOrNothing;
        EXPECT_EQ(QFileInfo(outside).size(), kOld.size());
        EXPECT_TRUE(temporaryFiles().isEmpty()) << allOrNothing;
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(outside).constData(), &info), 0);
        // A link count of 1 shows prog no longer shares the inode: it got a copy of its own before
        // its mode changed.
        EXPECT_EQ(info.st_nlink, nlink_t(1)) << allOrNothing;
    }
}

// The builder writes an execute-bit record also when nothing but the execute bits change.
TEST_F(ApplyUpdTest, ExecuteBitsThatAloneChangeTravelInThePackage)
{
    QTemporaryDir trees;
    const QString oldFolder = trees.filePath(QStringLiteral("old"));
    const QString newFolder = trees.filePath(QStringLiteral("new"));
    // Three files with the same content in both trees, whose mode goes from 0644 to 0755. The
    // target copies start at 0644.
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("/tool%1").arg(i);
        ASSERT_TRUE(writeFile(oldFolder + name, "same"));
        ASSERT_TRUE(writeFile(newFolder + name, "same"));
        ASSERT_TRUE(setMode(oldFolder + name, 0644));
        ASSERT_TRUE(setMode(newFolder + name, 0755));
        // name starts with '/' for joining to the tree folders; mid(1) drops it for the target.
        put(name.mid(1), "same");
        ASSERT_TRUE(setMode(path(name.mid(1)), 0644));
    }
    PackageBuilder builder;
    builder.addSection({oldFolder, newFolder, "1", "2"});
    ASSERT_TRUE(writeFile(m_package, builder.build(false, false)));
    m_engine.ApplyUpdFile(m_package);
    EXPECT_FALSE(m_state.errorFlag) << logLines().join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(modeOf(path(QStringLiteral("tool%1").arg(i))), mode_t(0755)) << i;
}

// Names with control characters are refused with a whole message, and no name breaks, adds or
// cuts a line of the log.
TEST_F(ApplyUpdTest, NamesWithControlCharactersAreRefusedAndNeverBreakALogLine)
{
    struct Case {
        const char *title;
        QString name;
        QString shown;
    };
    // The shown form writes each control character as \x with its hex value in upper case: two
    // digits below 0x100 (\x0A, \x00), four above (\x2028, \x202E).
    const Case cases[] = {
        {"line feed", QStringLiteral("a\nForged line.txt"), QStringLiteral("a\\x0AForged line.txt")},
        {"carriage return and line feed", QStringLiteral("a\r\nForged line.txt"),
         QStringLiteral("a\\x0D\\x0AForged line.txt")},
        {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("cut.txt"), QStringLiteral("a\\x00cut.txt")},
        {"escape", QStringLiteral("a\x1b[31mred.txt"), QStringLiteral("a\\x1B[31mred.txt")},
        {"line separator", QString::fromUtf16(u"a\u2028Forged line.txt"), QStringLiteral("a\\x2028Forged line.txt")},
        {"paragraph separator", QString::fromUtf16(u"a\u2029Forged line.txt"),
         QStringLiteral("a\\x2029Forged line.txt")},
        {"right-to-left override", QString::fromUtf16(u"evil\u202Etxt.exe"), QStringLiteral("evil\\x202Etxt.exe")},
        {"right-to-left isolate", QString::fromUtf16(u"a\u2067b.txt"), QStringLiteral("a\\x2067b.txt")},
        {"right-to-left mark", QString::fromUtf16(u"a\u200Fb.txt"), QStringLiteral("a\\x200Fb.txt")},
    };
    for (const Case &c : cases) {
        m_state.errorFlag = false;
        apply(TestPackage().add(c.name, "x"));
        EXPECT_TRUE(m_state.errorFlag) << c.title;
        const QStringList lines = logLines();
        // No log line may contain a C0 control character or any of the six line-breaking or
        // direction-changing characters used in these names.
        for (const QString &line : lines) {
            EXPECT_FALSE(std::any_of(line.begin(), line.end(),
                                     [](QChar ch) {
                                         return ch.unicode() < 0x20 || ch.unicode() == 0x2028 ||
                                                ch.unicode() == 0x2029 || ch.unicode() == 0x202E ||
                                                ch.unicode() == 0x2067 || ch.unicode() == 0x200F;
                                     }))
                << c.title << ": " << line.toStdString();
            // A name split at its line feed would leave "Forged line.txt" as a line of its own.
            EXPECT_NE(line, QStringLiteral("Forged line.txt")) << c.title;
        }
        // The escaped name is shown on its own indented line, followed by the refusal text.
        EXPECT_TRUE(lines.contains(QStringLiteral("   ") + c.shown)) << c.title << ": "
                                                                      << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("holds control characters and is refused."))) << c.title;
        // A refused name creates nothing, so the tree stays empty across all cases.
        EXPECT_TRUE(snapshotTree(m_target).isEmpty()) << c.title;
    }
}

// A package applied record by record and killed after a difference record kept that record;
// applied again after the repair, the same package (known by its CRC) skips the record with a
// note instead of failing on it, and the rest goes on. Nothing changes for a package that was
// not interrupted, nor for another package than the interrupted one.
TEST_F(ApplyUpdTest, ThePackageAppliedAgainAfterAnInterruptionSkipsWhatItFinishedBefore)
{
    struct Case {
        const char *what;
        bool interrupted;
        // Added to the real CRC. An offset of 1 makes the journal belong to another package than
        // the one applied.
        quint32 crcOffset; // added to the package's CRC in the journal
        bool allOrNothing;
        bool failed;
    };
    // Only an interrupted record-by-record run of the same package skips the finished difference.
    // The other three fail on it, because f.txt already holds kNew.
    const Case cases[] = {
        {"the interrupted package again", true, 0, false, false},
        {"no interruption", false, 0, false, true},
        {"another package than the interrupted one", true, 1, false, true},
        {"an all-or-nothing package (rolled back as a whole)", true, 0, true, true},
    };
    for (const Case &c : cases) {
        emptyTarget();
        QDir().mkpath(m_target);
        m_state.errorFlag = false;
        // f.txt already holds kNew, as it would after a run killed just after applying the
        // difference.
        put(QStringLiteral("f.txt"), kNew); // the interrupted run applied the difference
        const TestPackage package =
            TestPackage().difference(QStringLiteral("f.txt"), kOld, kNew).add(QStringLiteral("later.txt"), "later");
        ASSERT_TRUE(package.writeTo(m_package, c.allOrNothing));
        const QByteArray bytes = readFile(m_package);
        if (c.interrupted) {
            UpdateJournal journal(m_target);
            // Starts a journal as the interrupted run would have, naming the package and its CRC,
            // read as a little-endian value at UpdCrcOffset.
            journal.begin(c.allOrNothing, QStringLiteral("pkg.upd"),
                          qFromLittleEndian<quint32>(bytes.constData() + UpdCrcOffset) + c.crcOffset);
        }
        // Repair runs before the package is applied again, as it would at the next start.
        m_engine.RepairInterruptedPackage();
        m_engine.ApplyUpdFile(m_package);
        const QStringList lines = logLines();
        EXPECT_EQ(m_state.errorFlag, c.failed) << c.what << ": " << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines.contains(QStringLiteral("   Already applied before the interruption.")), !c.failed)
            << c.what << ": " << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(readFile(path(QStringLiteral("f.txt"))), kNew) << c.what;
        // An all-or-nothing run that fails undoes the addition, so later.txt is checked only
        // without the flag.
        if (!c.allOrNothing)
            EXPECT_EQ(readFile(path(QStringLiteral("later.txt"))), QByteArray("later")) << c.what;
        EXPECT_FALSE(hasInterruptedUpdate(m_target)) << c.what;
    }
}

// With nearly every temporary name taken, a record naming one the run holds as a temporary file
// is refused like a reserved name: settling the journal would otherwise remove the file the log
// reports as added.
TEST_F(ApplyUpdTest, ARecordNamingATemporaryFileOfTheRunIsRefused)
{
    constexpr int kFree = 6;
    // Builds names such as "Upd000A.tmp" for 10 or "Upd01F3.tmp" for 0x1F3: four hex digits in
    // upper case, padded with zeros.
    auto temporaryName = [](int number) {
        return QStringLiteral("Upd") + QString::number(number, 16).toUpper().rightJustified(4, QLatin1Char('0')) +
               QStringLiteral(".tmp");
    };
    // Creates 65,530 files, Upd0006 through UpdFFFF, leaving only the six names Upd0000 to Upd0005
    // free for the run's temporary files.
    for (int number = kFree; number < 0x10000; ++number) {
        QFile file(path(temporaryName(number)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << number;
    }
    TestPackage package;
    package.add(QStringLiteral("first.txt"), "first");
    // Each record names one of those six free names, which the run may be holding as temporary
    // files at the same time.
    for (int number = 0; number < kFree; ++number)
        package.add(temporaryName(number), "added");
    apply(package);
    const QStringList lines = logLines();
    EXPECT_EQ(readFile(path(QStringLiteral("first.txt"))), QByteArray("first"));
    int refused = 0;
    for (int number = 0; number < kFree; ++number) {
        const QString name = path(temporaryName(number));
        // indexOf gives -1 when the path is not logged. added > 0 also makes sure a title line
        // comes before it.
        const qsizetype added = lines.indexOf(QStringLiteral("   ") + name);
        const bool reportedAdded = added > 0 && lines[added - 1] == QStringLiteral("Added new file:");
        // Whatever the log says was added is there afterwards.
        EXPECT_EQ(reportedAdded, readFile(name) == QByteArray("added")) << name.toStdString();
        if (!reportedAdded)
            ++refused;
    }
    EXPECT_GT(refused, 0) << "the run held some of these names as temporary files";
    EXPECT_TRUE(m_state.errorFlag);
    EXPECT_FALSE(hasInterruptedUpdate(m_target));
}

// The target folder swapped for a link to another folder while a package is applied: every step
// (temporary files, the difference's stream, the journal and its settling) goes on in the folder
// opened at the start, and nothing lands in the other one or stays behind in the real one.
TEST_F(ApplyUpdTest, TheTargetSwappedForALinkMidRunChangesNothingElsewhere)
{
    const QString real = m_root.filePath(QStringLiteral("real"));
    const QString other = m_root.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    put(QStringLiteral("a.txt"), kOld);
    put(QStringLiteral("b.txt"), kOld);
    bool swapped = false;
    // Runs only at the first announced file. It renames the target to "real" and leaves a link to
    // "other" under the old name.
    m_view.onFile = [&](const QString &) {
        if (swapped)
            return;
        swapped = true;
        // chopped(1) drops the trailing slash, so the rename and the link act on the folder entry
        // itself.
        ASSERT_TRUE(QFile::rename(m_target.chopped(1), real));
        ASSERT_TRUE(QFile::link(other, m_target.chopped(1)));
    };
    apply(TestPackage()
              .add(QStringLiteral("new.txt"), "new")
              .difference(QStringLiteral("a.txt"), kOld, kNew)
              .replace(QStringLiteral("b.txt"), "replaced"));
    // Confirms the hook ran. An ASSERT inside the lambda only returns from the lambda, so a failed
    // rename would otherwise go unnoticed.
    ASSERT_TRUE(swapped);
    // Nothing may appear in the folder the link points to, hidden entries included.
    EXPECT_TRUE(QDir(other).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << QDir(other).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(m_state.errorFlag) << logLines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(readFile(real + QStringLiteral("/a.txt")), kNew);
    EXPECT_EQ(readFile(real + QStringLiteral("/b.txt")), QByteArray("replaced"));
    EXPECT_EQ(readFile(real + QStringLiteral("/new.txt")), QByteArray("new"));
    // The journal and temporary files were handled in the moved folder, so nothing is left there
    // either.
    EXPECT_FALSE(hasInterruptedUpdate(real));
    EXPECT_TRUE(QDir(real).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).isEmpty());
}

// Replaced files (kind 4), files added over a file of their name (kind 2) and changed files
// (kind 1) are written and put in place in groups, like new files. Each keeps the mode of the file
// it replaces and is logged in the order of its record; a record naming a file of the group sees
// it in place. All or nothing still undoes them all, also groups already in place when a later
// record fails, and leaves no set-aside file after a success.
TEST_F(ApplyUpdTest, ReplacedAndChangedFilesInGroupsKeepAllOrNothingTheirModesAndTheLogOrder)
{
    struct Case {
        const char *name;
        bool allOrNothing;
        // Kind-4 records "r/f<i>.txt", a changed and a new file, as many kind-2 records over
        // "a/f<i>.txt", then a file replaced and changed (two records on one name).
        int replaced;
        bool failAtEnd; // a record after them fails
    };
    // Half of kMaxFiles plus 40 replacements, and as many additions, give more files than one
    // group holds.
    const Case cases[] = {
        {"a few of each", false, 3, false},
        {"a few of each, all or nothing", true, 3, false},
        {"more than a group, then a failing record", false, int(NewFileGroup::kMaxFiles) / 2 + 40, true},
        {"more than a group, then a failing record, all or nothing", true, int(NewFileGroup::kMaxFiles) / 2 + 40,
         true},
    };
    auto replacedName = [](int i) { return QStringLiteral("r/f%1.txt").arg(i); };
    auto addedName = [](int i) { return QStringLiteral("a/f%1.txt").arg(i); };
    auto content = [](int i) { return "version 2 of file " + QByteArray::number(i); };
    for (const Case &c : cases) {
        emptyTarget();
        for (int i = 0; i < c.replaced; ++i) {
            put(replacedName(i), "version 1 of " + QByteArray::number(i));
            put(addedName(i), "version 1 of " + QByteArray::number(i));
        }
        // Distinct modes on a replaced file, an added-over file and a changed file. Each must
        // survive, or be restored by the undo.
        ASSERT_TRUE(setMode(path(replacedName(0)), 0600));
        ASSERT_TRUE(setMode(path(addedName(1)), 0755));
        put(QStringLiteral("changed.txt"), kOld);
        ASSERT_TRUE(setMode(path(QStringLiteral("changed.txt")), 0640));
        // twice.txt receives two records: a replacement with kOld, then a difference from kOld to
        // kNew.
        put(QStringLiteral("twice.txt"), "first");
        put(QStringLiteral("d.txt"), "not the version the package expects");
        const auto before = snapshotTree(m_target);

        TestPackage package;
        package.section("1.0", "2.0");
        for (int i = 0; i < c.replaced; ++i)
            package.replace(QStringLiteral("r\\f%1.txt").arg(i), content(i));
        package.difference(QStringLiteral("changed.txt"), kOld, kNew).add(QStringLiteral("new.txt"), "new");
        for (int i = 0; i < c.replaced; ++i)
            package.add(QStringLiteral("a\\f%1.txt").arg(i), content(i));
        package.replace(QStringLiteral("twice.txt"), kOld).difference(QStringLiteral("twice.txt"), kOld, kNew);
        if (c.failAtEnd)
            package.difference(QStringLiteral("d.txt"), kOld, kNew);
        m_state.errorFlag = false;
        apply(package, c.allOrNothing);

        // The error flag is set only in the cases with the failing record at the end.
        EXPECT_EQ(m_state.errorFlag, c.failAtEnd) << c.name;
        EXPECT_TRUE(temporaryFiles().isEmpty()) << c.name << ": " << temporaryFiles().join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(hasInterruptedUpdate(m_target)) << c.name;
        auto now = snapshotTree(m_target);
        now.remove(QStringLiteral("pkg.log"));
        // A failing all-or-nothing run must restore both contents and the three modes. The
        // remaining checks do not apply to it.
        if (c.allOrNothing && c.failAtEnd) {
            EXPECT_EQ(now, before) << c.name;
            EXPECT_EQ(modeOf(path(replacedName(0))), mode_t(0600)) << c.name;
            EXPECT_EQ(modeOf(path(addedName(1))), mode_t(0755)) << c.name;
            EXPECT_EQ(modeOf(path(QStringLiteral("changed.txt"))), mode_t(0640)) << c.name;
            continue;
        }
        for (int i = 0; i < c.replaced; ++i) {
            EXPECT_EQ(now.value(replacedName(i)), content(i)) << c.name << ": " << i;
            EXPECT_EQ(now.value(addedName(i)), content(i)) << c.name << ": " << i;
        }
        // Outside the undo case, changed.txt and twice.txt both end at kNew, and d.txt is
        // untouched.
        EXPECT_EQ(now.value(QStringLiteral("changed.txt")), kNew) << c.name;
        EXPECT_EQ(now.value(QStringLiteral("twice.txt")), kNew) << c.name;
        EXPECT_EQ(now.value(QStringLiteral("new.txt")), QByteArray("new")) << c.name;
        EXPECT_EQ(now.value(QStringLiteral("d.txt")), before.value(QStringLiteral("d.txt"))) << c.name;
        EXPECT_EQ(modeOf(path(replacedName(0))), mode_t(0600)) << c.name;
        EXPECT_EQ(modeOf(path(addedName(1))), mode_t(0755)) << c.name;
        EXPECT_EQ(modeOf(path(QStringLiteral("changed.txt"))), mode_t(0640)) << c.name;

        // The log in the order of the records, the failed one last.
        QStringList expected;
        // Appends one log entry: title, indented full path, empty line.
        auto entry = [&](const QString &title, const QString &name) {
            expected << title << QStringLiteral("   ") + path(name) << QString();
        };
        // Each replacement is logged as a deletion, then an addition, in the order of the records,
        // even though the files were written in groups.
        for (int i = 0; i < c.replaced; ++i) {
            entry(QStringLiteral("Deleted obsolete file:"), replacedName(i));
            entry(QStringLiteral("Added new file:"), replacedName(i));
        }
        entry(QStringLiteral("Updated file to version \"2.0\":"), QStringLiteral("changed.txt"));
        entry(QStringLiteral("Added new file:"), QStringLiteral("new.txt"));
        for (int i = 0; i < c.replaced; ++i)
            entry(QStringLiteral("Added new file:"), addedName(i));
        entry(QStringLiteral("Deleted obsolete file:"), QStringLiteral("twice.txt"));
        entry(QStringLiteral("Added new file:"), QStringLiteral("twice.txt"));
        entry(QStringLiteral("Updated file to version \"2.0\":"), QStringLiteral("twice.txt"));
        // The skip of d.txt is the last entry, after every grouped file has been logged.
        if (c.failAtEnd)
            expected << QStringLiteral("Skipping file: ") + path(QStringLiteral("d.txt"))
                     << QStringLiteral("   File is not expected version \"1.0\"") << QString();
        // The whole log is compared, so an entry moved out of record order would fail the test.
        EXPECT_EQ(logLines(), expected) << c.name;
    }
}

// A negative content size is no package: refused as invalid, not applied as an empty one.
TEST_F(ApplyUpdTest, ANegativeContentSizeIsRefusedAsInvalid)
{
    const QByteArray good = TestPackage().add(QStringLiteral("a.txt"), "A").build();
    UpdHeader header;
    // A header declaring -5 bytes, placed in front of the valid compressed bytes of a real
    // package.
    header.DecompressedSize = -5;
    QFile file(m_package);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // sliced(UpdHeaderSize) keeps only what follows the good package's header.
    ASSERT_TRUE(WriteUpdFile(file, header, QByteArrayView(good).sliced(UpdHeaderSize)));
    file.close();
    m_engine.ApplyUpdFile(m_package);
    EXPECT_TRUE(m_state.errorFlag);
    // Refused as corrupt before any record is read. Nothing is applied, as it would be for an
    // empty package.
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("Updates not applied."),
                                       QStringLiteral("Invalid changes. The Update File may be corrupt.")}));
    // An empty tree also shows that no temporary file or journal was left behind.
    EXPECT_TRUE(snapshotTree(m_target).isEmpty());
}

} // namespace tavrin
