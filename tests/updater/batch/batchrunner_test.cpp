/*
 * Tests BatchRunner's command-line batch mode against a real UpdateEngine in a temporary root
 * folder. Covered are single packages; chains of numbered packages continued from a three-digit
 * number in a file-backed registry; the texts for bad parameters; repair of interrupted updates
 * from the target's journal; the folder lock; signature checks; waiting for the caller's window;
 * and a full disk. The fixture wires state, log, progress, engine, registry, a recording UI and a
 * fake window lister into the runner. The engine's finished handler records each finished
 * package's file name and has the runner save its log files. The program started after a run is a
 * shell script that leaves a marker file in its current folder.
 */
#include "updater/batch/batchrunner.h"

#include "foldertree.h"
#include "testapplication.h"
#include "shippedlanguage.h"
#include "testpackage.h"

#include "common/platform/interruptedupdate.h"
#include "common/platform/registrystore.h"
#include "tools/updpack/signingkeys.h"
#include "updater/batch/batchtexts.h"
#include "updater/engine/updatetexts.h"
#include "common/lang/messagekeys.h"
#include "updater/batch/packagesignature.h"
#include "updater/engine/applyupd.h"
#include "updater/engine/folderlock.h"
#include "updater/engine/updatejournal.h"
#include "updater/package/crc32.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using test::readFile;
using test::TestPackage;
using test::writeFile;

// Records what the batch run shows instead of showing it.
struct FakeUi : BatchUi {
    QStringList errors;
    QStringList logCaptions;
    QList<int> countdownsSeen;
    int waitWindowsShown = 0;
    bool cancelWait = false;
    QString progressCaption;

    void showError(const QString &text) override { errors.append(text); }
    // Records each countdown value the waiter reports. With cancelWait set, it cancels 20 ms
    // later; the waiter is the timer's context, so the timer is dropped if the waiter goes first.
    void showWaitWindow(CallerWaiter &waiter) override
    {
        ++waitWindowsShown;
        QObject::connect(&waiter, &CallerWaiter::countdownChanged,
                         [this](int countdown) { countdownsSeen.append(countdown); });
        if (cancelWait) // as a click on "Abbrechen" a little later would
            QTimer::singleShot(20ms, &waiter, &CallerWaiter::cancel);
    }
    void closeWaitWindow() override {}
    void setProgressCaption(const QString &caption) override { progressCaption = caption; }
    void showLogModal(const QString &caption) override { logCaptions.append(caption); }
    void hideLog() override {}
};

class BatchRunnerTest : public ::testing::Test {
protected:
    // The current folder is saved because some tests change it, and the runner makes the program's
    // folder current; TearDown restores it.
    void SetUp() override
    {
        test::testApplication();
        ASSERT_TRUE(m_root.isValid());
        m_savedCurrent = QDir::currentPath();
        QDir root(m_root.path());
        root.mkdir(QStringLiteral("target"));
        root.mkdir(QStringLiteral("packages"));
        root.mkdir(QStringLiteral("program"));
        m_target = root.filePath(QStringLiteral("target"));
        m_packages = root.filePath(QStringLiteral("packages")) + QLatin1Char('/');
        m_program = root.filePath(QStringLiteral("program/caller.sh"));
        m_startedMarker = root.filePath(QStringLiteral("program/started"));
        // The script touches "started" relative to its current folder. The marker thus lands in
        // the program folder only if the runner made that folder current.
        ASSERT_TRUE(writeFile(m_program, "#!/bin/sh\ntouch started\n"));
        QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner);
        m_engine.setFinishedHandler([this](const QString &path) { m_runner.SaveLogFiles(path); });
        // Each finished package, whether it failed or not, is appended by file name to m_applied,
        // and its logs are written through the runner.
        m_engine.setFinishedHandler([this](const QString &path) {
            m_applied.append(QFileInfo(path).fileName());
            m_runner.SaveLogFiles(path);
        });
    }

    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    void package(const QString &name, const TestPackage &content)
    {
        ASSERT_TRUE(content.writeTo(m_packages + name));
    }

    bool run(const QStringList &parameters) { return m_runner.RunFromCommandLine(parameters); }

    // The started program leaves a marker; give it a moment.
    bool programStarted() const
    {
        const QDeadlineTimer deadline(5s);
        while (!deadline.hasExpired()) {
            if (QFileInfo::exists(m_startedMarker))
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    // A fixed 200 ms wait gives a wrongly started program time to leave its marker before its
    // absence is checked.
    bool programNotStarted() const
    {
        QThread::msleep(200);
        return !QFileInfo::exists(m_startedMarker);
    }

    QString registryPath() const { return QStringLiteral("Software\\Tavrin\\Chain\\LastUpd"); }
    QString target(const QString &name) const { return m_target + QLatin1Char('/') + name; }

    QTemporaryDir m_root;
    QString m_savedCurrent;
    QString m_target;
    QString m_packages;
    QString m_program;
    QString m_startedMarker;
    // The members below are initialised in declaration order. The log needs the language, the
    // engine needs state, log and progress, and the runner needs all of these, so this order must
    // be kept.
    UpdaterState m_state;
    // The log speaks English, as the texts these tests look for.
    CurrentLanguage m_language = test::shippedLanguage("English.ini");
    UpdateLog m_log{&m_language};
    Progress m_progress;
    UpdateEngine m_engine{m_state, m_log, m_progress};
    RegistryStore m_registry{m_root.filePath(QStringLiteral("registry.txt"))};
    FakeUi m_ui;
    std::vector<TopLevelWindow> m_windows;
    int m_listings = 0;
    // The fake lister returns m_windows for this many listings and an empty list after that.
    // m_listings keeps counting across runs within one test.
    int m_windowGoneAfter = 1000;
    BatchRunner m_runner{m_state,
                         m_engine,
                         m_log,
                         m_registry,
                         m_ui,
                         [this]() -> std::optional<std::vector<TopLevelWindow>> {
                             // Each listing increments the count first. With m_windowGoneAfter 3,
                             // listings 1 to 3 return the windows and the fourth returns none, as
                             // if the caller had closed.
                             return ++m_listings > m_windowGoneAfter ? std::vector<TopLevelWindow>{}
                                                                     : m_windows;
                         },
                         5ms};
    QStringList m_applied;
};

// With fewer than two parameters the runner declines, so the interactive assistant takes over and
// batch mode stays off.
TEST_F(BatchRunnerTest, FewerThanTwoParametersLeaveItToTheAssistant)
{
    EXPECT_FALSE(run({}));
    EXPECT_FALSE(run({QStringLiteral("x.upd")}));
    EXPECT_FALSE(m_state.batchMode);
}

TEST_F(BatchRunnerTest, SingleModeAppliesWritesTheLogAndStartsTheProgram)
{
    package(QStringLiteral("x.upd"), TestPackage().add(QStringLiteral("new.txt"), "new"));
    // A relative package name is resolved against the current folder, which is set to the packages
    // folder here.
    QDir::setCurrent(m_packages);
    ASSERT_TRUE(run({QStringLiteral("x.upd"), m_target, m_program}));
    EXPECT_TRUE(m_state.batchMode);
    EXPECT_EQ(readFile(target(QStringLiteral("new.txt"))), QByteArray("new"));
    // The log is named after the package ("x.log") and written into the target folder with CR LF
    // line breaks.
    EXPECT_EQ(readFile(target(QStringLiteral("x.log"))),
              QByteArray("Added new file:\r\n   ") + target(QStringLiteral("new.txt")).toUtf8() + "\r\n\r\n");
    // The progress caption shows the target folder with a trailing separator added.
    EXPECT_EQ(m_ui.progressCaption, QStringLiteral("Updating files in: ") + m_target + QLatin1Char('/'));
    EXPECT_TRUE(m_ui.errors.isEmpty()) << m_ui.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(programStarted());
    EXPECT_EQ(QDir::currentPath(), QFileInfo(m_program).absolutePath())
        << "the program's folder became current";
    EXPECT_EQ(m_runner.exitCode(), 0);
}

// A difference for a file that does not exist fails the package. The log then goes to "x.err"
// instead of "x.log" and is shown in the error window, and the program is still started.
TEST_F(BatchRunnerTest, SingleModeFailureWritesTheErrorLogShowsItAndStillStartsTheProgram)
{
    package(QStringLiteral("x.upd"), TestPackage().difference(QStringLiteral("absent.txt"), "a", "b"));
    ASSERT_TRUE(run({m_packages + QStringLiteral("x.upd"), m_target, m_program}));
    EXPECT_TRUE(QFileInfo::exists(target(QStringLiteral("x.err"))));
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("x.log"))));
    EXPECT_TRUE(readFile(target(QStringLiteral("x.err"))).startsWith("Skipping file: "));
    EXPECT_EQ(m_ui.logCaptions, QStringList{QStringLiteral("Error in Update !")});
    EXPECT_TRUE(programStarted());
}

// `title` becomes the test name. `errors` builds the texts expected in the UI's error list, in the
// order they are shown.
struct BadParameters {
    const char *title;
    // Builds the parameters from the root folder; may prepare files and the registry.
    std::function<QStringList(const QString &root, RegistryStore &)> parameters;
    std::function<QStringList(const QString &root)> errors;
};

class BadParametersTest : public BatchRunnerTest, public ::testing::WithParamInterface<BadParameters> {};

// Three packages exist so that the chain patterns can match. run still returns true, meaning batch
// mode took the parameters, yet nothing may be applied or started.
TEST_P(BadParametersTest, ShowTheirTextsAndNeitherApplyNorStart)
{
    for (const char *name : {"pkg001.upd", "pkg002.upd", "pkg003.upd"})
        package(QString::fromLatin1(name), TestPackage().add(QStringLiteral("file.txt"), name));
    ASSERT_TRUE(run(GetParam().parameters(m_root.path(), m_registry)));
    EXPECT_EQ(m_ui.errors, GetParam().errors(m_root.path()));
    EXPECT_TRUE(m_applied.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("file.txt"))));
    EXPECT_TRUE(programNotStarted());
}

QString inRoot(const QString &root, const char *name)
{
    return root + QLatin1Char('/') + QString::fromLatin1(name);
}
// The same key as registryPath(), usable from the parameter lambdas, which have no fixture.
const QString kChainKey = QStringLiteral("Software\\Tavrin\\Chain\\LastUpd");

INSTANTIATE_TEST_SUITE_P(
    Validation, BadParametersTest,
    ::testing::Values(
        BadParameters{"NotAnUpdFile",
                      [](const QString &r, RegistryStore &) {
                          // A ".zip" file is refused by its extension before anything else is
                          // looked at.
                          return QStringList{inRoot(r, "packages/pkg001.zip"), inRoot(r, "target")};
                      },
                      [](const QString &r) {
                          return QStringList{QStringLiteral("The first parameter:\n\r") +
                                             inRoot(r, "packages/pkg001.zip") +
                                             QStringLiteral("\n\ris not an .Upd-file.")};
                      }},
        BadParameters{
            "EveryCheckRuns",
            [](const QString &r, RegistryStore &) {
                // All three checks run and each adds its own text: package, then target (shown
                // with a trailing "/"), then program.
                return QStringList{QStringLiteral("x.doc"), inRoot(r, "nowhere"), inRoot(r, "program/none")};
            },
            [](const QString &r) {
                return QStringList{QStringLiteral("The first parameter:\n\rx.doc\n\ris not an .Upd-file."),
                                   QStringLiteral("TargetDir:\n\r") + inRoot(r, "nowhere/") +
                                       QStringLiteral("\n\rdoes not exist."),
                                   QStringLiteral("The EXE-file:\n\r") + inRoot(r, "program/none") +
                                       QStringLiteral("\n\rdoesn't exist")};
            }},
        BadParameters{
            "OneDigitStored",
            [](const QString &r, RegistryStore &registry) {
                // A stored "7" has only one digit, so it is refused rather than read as 007.
                registry.writeString(kChainKey, QStringLiteral("7"));
                return QStringList{inRoot(r, "packages/pkg???.upd"), inRoot(r, "target"), kChainKey};
            },
            [](const QString &) {
                return QStringList{
                    QStringLiteral("RegKeyValue:\n\r7\n\rdoes not contain a three-digit number")};
            }},
        BadParameters{
            "LettersStored",
            [](const QString &r, RegistryStore &registry) {
                registry.writeString(kChainKey, QStringLiteral("a1b"));
                return QStringList{inRoot(r, "packages/pkg???.upd"), inRoot(r, "target"), kChainKey};
            },
            [](const QString &) {
                return QStringList{
                    QStringLiteral("RegKeyValue:\n\ra1b\n\rdoes not contain a three-digit number")};
            }},
        BadParameters{"FirstOfChainMissing",
                      [](const QString &r, RegistryStore &) {
                          // With "@" there is no stored number, so the chain starts at 001. Its
                          // name is built from the pattern (new001.upd), and that file does not
                          // exist.
                          return QStringList{inRoot(r, "packages/new???.upd"), inRoot(r, "target"),
                                             QStringLiteral("@")};
                      },
                      [](const QString &r) {
                          return QStringList{QStringLiteral("The file:\n\r") +
                                             inRoot(r, "packages/new001.upd") +
                                             QStringLiteral("\n\rdoesn't exist (anymore)")};
                      }},
        BadParameters{
            "NothingNewer",
            [](const QString &r, RegistryStore &registry) {
                // The stored 003 is the last package there is. The text names it with the
                // extension ".Upd".
                registry.writeString(kChainKey, QStringLiteral("003"));
                return QStringList{inRoot(r, "packages/pkg???.upd"), inRoot(r, "target"), kChainKey};
            },
            [](const QString &r) {
                return QStringList{QStringLiteral("There is no newer .Upd-file than:\n\r") +
                                   inRoot(r, "packages/pkg003.Upd")};
            }},
        BadParameters{"EmptyTarget",
                      [](const QString &r, RegistryStore &) {
                          return QStringList{inRoot(r, "packages/pkg001.upd"), QString()};
                      },
                      [](const QString &) {
                          return QStringList{QStringLiteral("No target folder given.\n\rUpdate canceled.")};
                      }},
        BadParameters{"HandleNotANumber",
                      [](const QString &r, RegistryStore &) {
                          // A fifth parameter followed by the mode word "HANDLE" must be an
                          // integer. "12ab" is refused, which also shows the upper-case mode word
                          // was recognised.
                          return QStringList{
                              inRoot(r, "packages/pkg001.upd"), inRoot(r, "target"),     QString(), QString(),
                              QStringLiteral("12ab"),           QStringLiteral("HANDLE")};
                      },
                      [](const QString &) {
                          return QStringList{QStringLiteral("'12ab' is not a valid integer value")};
                      }}),
    [](const ::testing::TestParamInfo<BadParameters> &info) { return std::string(info.param.title); });

// Each package of a chain adds its own file and updates the one before, so the order shows.
void makeChain(BatchRunnerTest &, const std::function<void(const QString &, const TestPackage &)> &store,
               std::initializer_list<int> numbers)
{
    // Package 1 adds last.txt and every later one replaces it, so last.txt ends up holding the
    // number of the last package applied. The number is padded to three digits: 4 becomes
    // "pkg004.upd".
    for (int number : numbers) {
        TestPackage package;
        package.add(QStringLiteral("step%1.txt").arg(number), QByteArray::number(number));
        if (number > 1)
            package.replace(QStringLiteral("last.txt"), QByteArray::number(number));
        else
            package.add(QStringLiteral("last.txt"), "1");
        store(QStringLiteral("pkg%1.upd").arg(number, 3, 10, QLatin1Char('0')), package);
    }
}

class ChainTest : public BatchRunnerTest {
protected:
    void chain(std::initializer_list<int> numbers)
    {
        makeChain(
            *this, [this](const QString &name, const TestPackage &p) { package(name, p); }, numbers);
    }
    QStringList chainParameters(const QString &registry)
    {
        return {m_packages + QStringLiteral("pkg???.upd"), m_target, registry, m_program};
    }
};

TEST_F(ChainTest, ContinuesAfterTheStoredNumberAndAdvancesIt)
{
    chain({1, 2, 3, 4});
    ASSERT_TRUE(m_registry.writeString(registryPath(), QStringLiteral("002")));
    // last.txt holds what pkg002 would have left, so pkg003's replacement finds the file it
    // expects.
    ASSERT_TRUE(writeFile(target(QStringLiteral("last.txt")), "2"));
    ASSERT_TRUE(run(chainParameters(registryPath())));
    // Only packages numbered above the stored 002 are applied, in ascending order, and the stored
    // number advances to the last one.
    EXPECT_EQ(m_applied, (QStringList{QStringLiteral("pkg003.upd"), QStringLiteral("pkg004.upd")}));
    EXPECT_EQ(readFile(target(QStringLiteral("last.txt"))), QByteArray("4"));
    EXPECT_TRUE(QFileInfo::exists(target(QStringLiteral("pkg003.log"))));
    EXPECT_TRUE(QFileInfo::exists(target(QStringLiteral("pkg004.log"))));
    EXPECT_EQ(m_registry.readString(registryPath()), QStringLiteral("004"));
    EXPECT_TRUE(m_ui.errors.isEmpty()) << m_ui.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(programStarted());
}

// A package that was killed half-way is rolled back before anything else and counts as not
// applied: the chain applies it again and goes on.
TEST_F(ChainTest, AnInterruptedPackageIsRolledBackAndAppliedAgain)
{
    chain({1, 2, 3});
    ASSERT_TRUE(m_registry.writeString(registryPath(), QStringLiteral("001")));
    // pkg002 had set the old last.txt aside and put its own in place when it was killed.
    ASSERT_TRUE(writeFile(target(QStringLiteral("last.txt")), "2"));
    // The temporary file holds the content last.txt had before pkg002; the journal below records
    // it as the saved old file.
    ASSERT_TRUE(writeFile(target(QStringLiteral("Upd00AA.tmp")), "1"));
    {
        // The journal names pkg002 and records three steps with no Committed step, so the run sees
        // a package stopped halfway.
        UpdateJournal journal(m_target);
        journal.begin(true, QStringLiteral("pkg002.upd"), 0u);
        journal.record(JournalStep::TempFile, target(QStringLiteral("Upd00AA.tmp")));
        journal.record(JournalStep::SavedOld, target(QStringLiteral("last.txt")),
                       target(QStringLiteral("Upd00AA.tmp")));
        journal.record(JournalStep::NewInPlace, target(QStringLiteral("last.txt")));
    }
    ASSERT_TRUE(run(chainParameters(registryPath())));
    EXPECT_TRUE(m_ui.errors.isEmpty()) << m_ui.errors.join(QLatin1Char('|')).toStdString();
    // After the rollback, pkg002 counts as not applied. It is applied again with pkg003 after it,
    // and the number reaches 003.
    EXPECT_EQ(m_applied, (QStringList{QStringLiteral("pkg002.upd"), QStringLiteral("pkg003.upd")}));
    EXPECT_EQ(readFile(target(QStringLiteral("last.txt"))), QByteArray("3"));
    EXPECT_EQ(m_registry.readString(registryPath()), QStringLiteral("003"));
    EXPECT_FALSE(hasInterruptedUpdate(m_target));
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("Upd00AA.tmp"))));
    // The re-applied package's log notes that its earlier attempt was undone.
    EXPECT_TRUE(
        readFile(target(QStringLiteral("pkg002.log"))).contains("was interrupted; its changes were undone."));
    EXPECT_TRUE(programStarted());
}

// A chain killed after its last package had stood (its number stored) but before its journal
// went: the next run has nothing newer to apply, yet repairs the folder first.
TEST_F(ChainTest, AChainKilledAfterItsLastPackageIsRepairedThoughNothingIsNewer)
{
    chain({1, 2});
    ASSERT_TRUE(m_registry.writeString(registryPath(), QStringLiteral("002")));
    ASSERT_TRUE(writeFile(target(QStringLiteral("last.txt")), "2"));
    ASSERT_TRUE(writeFile(target(QStringLiteral("Upd00AB.tmp")), "1")); // the old last.txt, set aside
    {
        UpdateJournal journal(m_target);
        journal.begin(true, QStringLiteral("pkg002.upd"), 0u);
        journal.record(JournalStep::TempFile, target(QStringLiteral("Upd00AB.tmp")));
        journal.record(JournalStep::SavedOld, target(QStringLiteral("last.txt")),
                       target(QStringLiteral("Upd00AB.tmp")));
        journal.record(JournalStep::NewInPlace, target(QStringLiteral("last.txt")));
        // With Committed recorded, the repair keeps the new last.txt ("2") and drops the set-aside
        // copy, instead of restoring the old content.
        journal.record(JournalStep::Committed);
    }
    ASSERT_TRUE(run(chainParameters(registryPath())));
    EXPECT_TRUE(m_applied.isEmpty());
    // Although there is nothing newer than the stored 002, the folder is repaired first, so the
    // journal and the temporary file are gone afterwards.
    EXPECT_EQ(m_ui.errors, QStringList{QStringLiteral("There is no newer .Upd-file than:\n\r") + m_packages +
                                       QStringLiteral("pkg002.Upd")});
    EXPECT_FALSE(hasInterruptedUpdate(m_target));
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("Upd00AB.tmp"))));
    EXPECT_EQ(readFile(target(QStringLiteral("last.txt"))), QByteArray("2"));
}

// A package applied record by record, killed after its difference record: the chain applies it
// again, the finished record is skipped with a note, and the chain goes on to its end.
TEST_F(ChainTest, APackageKilledAfterADifferenceRecordDoesNotStopTheChain)
{
    const QByteArray v1 = QByteArray("first version of the program file\n").repeated(30);
    const QByteArray v2 = QByteArray("second version of the program file\n").repeated(30);
    package(QStringLiteral("pkg001.upd"), TestPackage().add(QStringLiteral("last.txt"), "1"));
    package(QStringLiteral("pkg002.upd"), TestPackage()
                                              .difference(QStringLiteral("prog.txt"), v1, v2)
                                              .replace(QStringLiteral("last.txt"), "2"));
    package(QStringLiteral("pkg003.upd"), TestPackage().replace(QStringLiteral("last.txt"), "3"));
    ASSERT_TRUE(m_registry.writeString(registryPath(), QStringLiteral("001")));
    ASSERT_TRUE(writeFile(target(QStringLiteral("last.txt")), "1"));
    // prog.txt already holds v2, as if pkg002's difference record had finished before the run was
    // killed.
    ASSERT_TRUE(writeFile(target(QStringLiteral("prog.txt")), v2)); // the difference was applied
    const QByteArray second = readFile(m_packages + QStringLiteral("pkg002.upd"));
    {
        UpdateJournal journal(m_target);
        // The journal is begun for pkg002 with the 32-bit little-endian value stored at
        // UpdCrcOffset in that package, and records no steps.
        journal.begin(false, QStringLiteral("pkg002.upd"),
                      qFromLittleEndian<quint32>(second.constData() + UpdCrcOffset));
    }
    ASSERT_TRUE(run(chainParameters(registryPath())));
    EXPECT_TRUE(m_ui.errors.isEmpty()) << m_ui.errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_applied, (QStringList{QStringLiteral("pkg002.upd"), QStringLiteral("pkg003.upd")}));
    EXPECT_EQ(m_registry.readString(registryPath()), QStringLiteral("003"));
    EXPECT_EQ(readFile(target(QStringLiteral("prog.txt"))), v2);
    EXPECT_EQ(readFile(target(QStringLiteral("last.txt"))), QByteArray("3"));
    // Re-applying pkg002 skips the difference record, whose result is already in place, and notes
    // this in its log.
    EXPECT_TRUE(readFile(target(QStringLiteral("pkg002.log"))).contains("Already applied before the interruption."));
    EXPECT_TRUE(programStarted());
}

TEST_F(ChainTest, AGapStopsTheChainAfterTheLastGoodPackage)
{
    // The stored 003 is followed by pkg004 and then a gap at 005. pkg006 exists but must not be
    // reached.
    chain({4, 6});
    ASSERT_TRUE(m_registry.writeString(registryPath(), QStringLiteral("003")));
    ASSERT_TRUE(writeFile(target(QStringLiteral("last.txt")), "3"));
    ASSERT_TRUE(run(chainParameters(registryPath())));
    EXPECT_EQ(m_applied, QStringList{QStringLiteral("pkg004.upd")});
    EXPECT_EQ(m_registry.readString(registryPath()), QStringLiteral("004"));
    // The gap text names the missing pkg005 and, unlike the "no newer" text, keeps the lower-case
    // ".upd".
    EXPECT_EQ(
        m_ui.errors,
        QStringList{QStringLiteral("There is an missing file in the row of .Upd-files\n\rThe file:\n\r") +
                    m_packages + QStringLiteral("pkg005.upd\n\rdoesn't exists")});
    // A chain that stops at a gap does not start the program.
    EXPECT_TRUE(programNotStarted());
}

TEST_F(ChainTest, WithoutARegistryValueEveryRunStartsAtTheFirstAndStoresNothing)
{
    chain({1, 2});
    for (int round = 0; round < 2; ++round) {
        m_applied.clear();
        // With "@" there is no number to read or advance, so each round applies the whole chain
        // again.
        ASSERT_TRUE(run(chainParameters(QStringLiteral("@"))));
        EXPECT_EQ(m_applied, (QStringList{QStringLiteral("pkg001.upd"), QStringLiteral("pkg002.upd")}));
    }
    // The registry file is never even created.
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath(QStringLiteral("registry.txt"))));
}

TEST_F(ChainTest, AFailingPackageStopsTheChainKeepsTheNumberAndStartsNothing)
{
    // pkg001 and pkg003 come from makeChain, while pkg002 is a difference for a missing file that
    // fails.
    chain({1});
    package(QStringLiteral("pkg002.upd"), TestPackage().difference(QStringLiteral("absent.txt"), "a", "b"));
    chain({3});
    ASSERT_TRUE(run(chainParameters(registryPath())));
    // The failed pkg002 still reaches the finished handler, which writes its .err. pkg003 is never
    // tried.
    EXPECT_EQ(m_applied, (QStringList{QStringLiteral("pkg001.upd"), QStringLiteral("pkg002.upd")}));
    // The number advances for pkg001 and stays at 001 after pkg002 fails.
    EXPECT_EQ(m_registry.readString(registryPath()), QStringLiteral("001"));
    EXPECT_TRUE(QFileInfo::exists(target(QStringLiteral("pkg002.err"))));
    EXPECT_EQ(m_ui.logCaptions, QStringList{QStringLiteral("Error in Update !")});
    EXPECT_TRUE(programNotStarted());
}

TEST_F(ChainTest, NamesAreFoundAndSortedWithoutRegardToCase)
{
    chain({1, 2});
    // Mixing letter case in the file and in the pattern checks that matching and ordering both
    // ignore case, while m_applied shows the real file names.
    ASSERT_TRUE(
        QFile::rename(m_packages + QStringLiteral("pkg002.upd"), m_packages + QStringLiteral("PKG002.UPD")));
    ASSERT_TRUE(run({m_packages + QStringLiteral("Pkg???.Upd"), m_target, QStringLiteral("@")}));
    EXPECT_EQ(m_applied, (QStringList{QStringLiteral("pkg001.upd"), QStringLiteral("PKG002.UPD")}));
    EXPECT_TRUE(m_ui.errors.isEmpty()) << m_ui.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(BatchRunnerTest, ASecondRunOnTheSameFolderWaitsThenRefusesChangingNothing)
{
    package(QStringLiteral("x.upd"), TestPackage().add(QStringLiteral("new.txt"), "new"));
    // Another holder of the target folder's lock, taken with no wait.
    TargetFolderLock otherRun;
    ASSERT_TRUE(otherRun.acquire(m_target, 0ms));
    // Standard error is captured, because a refused batch run also prints its message there.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(run({m_packages + QStringLiteral("x.upd"), m_target, m_program}));
    const QString printed = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    // The expected text is produced by the same log, so it follows the loaded language and target
    // form.
    const QString busy = m_log.tell(batchtexts::targetFolderBusy(m_target + QLatin1Char('/')));
    EXPECT_EQ(m_runner.exitCode(), 1);
    EXPECT_EQ(m_ui.errors, QStringList{busy});
    EXPECT_TRUE(m_applied.isEmpty());
    // Like any failure of a batch run: the ".err" file and standard error tell it too.
    EXPECT_TRUE(printed.contains(busy)) << printed.toStdString();
    EXPECT_TRUE(readFile(target(QStringLiteral("x.err"))).contains("Another update is working on:"));
    // The folder contains nothing but the other run's lock file and the refusal's .err.
    EXPECT_EQ(QDir(m_target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QLatin1String(kUpdateLockName), QStringLiteral("x.err")}))
        << "nothing but the other run's lock file and the refusal's log";
    EXPECT_TRUE(programNotStarted());
}

// With a public key configured, batch mode applies only packages that carry the maker's
// signature, as the assistant does.
TEST_F(BatchRunnerTest, BatchModeRefusesAPackageWithoutAValidSignature)
{
    const QByteArray key = GenerateSigningKey();
    // The engine's package check verifies the package against the base64 public key of `key`,
    // using the signature file next to the package.
    m_engine.setPackageCheck(
        [publicKey = PublicKeyOf(key).toBase64()](const QString &updPath, QIODevice &package) {
            return checkPackageSignature(package, updPath, publicKey);
        });
    const TestPackage content = TestPackage().add(QStringLiteral("new.txt"), "new");
    struct Case {
        const char *name;
        QByteArray signature; // empty: no signature file
        bool applied;
    };
    const Case cases[] = {
        {"no signature", QByteArray(), false},
        {"signed by another key", SignPackage(content.build(), GenerateSigningKey()), false},
        {"signature of another package", SignPackage(TestPackage().build(), key), false},
        {"signed by the maker", SignPackage(content.build(), key), true},
    };
    for (const Case &c : cases) {
        QFile::remove(target(QStringLiteral("new.txt")));
        // m_state is shared across the loop, so an error from the previous case is cleared before
        // the next run.
        m_state.errorFlag = false;
        package(QStringLiteral("x.upd"), content);
        // A signature file left by an earlier case is removed, so "no signature" really has none.
        QFile::remove(m_packages + QStringLiteral("x.upd.sig"));
        if (!c.signature.isEmpty())
            ASSERT_TRUE(writeFile(m_packages + QStringLiteral("x.upd.sig"), c.signature));
        ASSERT_TRUE(run({m_packages + QStringLiteral("x.upd"), m_target}));
        EXPECT_EQ(QFileInfo::exists(target(QStringLiteral("new.txt"))), c.applied) << c.name;
        if (!c.applied)
            EXPECT_TRUE(readFile(target(QStringLiteral("x.err")))
                            .contains("carries no valid signature of the maker."))
                << c.name;
    }
}

TEST_F(BatchRunnerTest, AJournalThatCannotBeTrustedStopsTheRun)
{
    package(QStringLiteral("x.upd"), TestPackage().add(QStringLiteral("new.txt"), "new"));
    // Intact lines, but one names a file outside the target folder.
    QByteArray journal;
    // Each journal line is the body's CRC32 as eight hex digits, a space and the body. A CRC like
    // 1a2b becomes "00001a2b". Every line is thus intact, yet the N line names a file outside the
    // target.
    for (const QByteArray body : {QByteArray("H 1 1 x.upd"), QByteArray("N ../outside.txt")})
        journal += QByteArray::number(CalcCRC32(body.constData(), body.size()), 16).rightJustified(8, '0') +
                   ' ' + body + '\n';
    ASSERT_TRUE(writeFile(target(kUpdateJournalName), journal));
    // The run refuses to repair the folder or apply anything, ends with exit code 1 and reports
    // the reason in the UI and in x.err.
    ASSERT_TRUE(run({m_packages + QStringLiteral("x.upd"), m_target}));
    EXPECT_EQ(m_runner.exitCode(), 1);
    ASSERT_EQ(m_ui.errors.size(), 1);
    EXPECT_TRUE(m_ui.errors.first().startsWith(QStringLiteral("An interrupted update cannot be repaired:")));
    EXPECT_TRUE(m_applied.isEmpty());
    EXPECT_TRUE(readFile(target(QStringLiteral("x.err"))).startsWith("An interrupted update cannot be repaired:"));
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("new.txt"))));
}

TEST_F(BatchRunnerTest, WaitsUntilTheCallerWindowByClassNameHasGone)
{
    package(QStringLiteral("x.upd"), TestPackage().add(QStringLiteral("new.txt"), "new"));
    m_windows = {{11, QStringLiteral("Other")}, {12, QStringLiteral("CallerClass")}};
    // The first three listings still show the caller's class, and the fourth finds it gone.
    m_windowGoneAfter = 3;
    ASSERT_TRUE(run({m_packages + QStringLiteral("x.upd"), m_target, QString(), QString(),
                     QStringLiteral("CallerClass")}));
    EXPECT_EQ(m_ui.waitWindowsShown, 1);
    // The four listings go with four countdown values, starting at 30.
    EXPECT_EQ(m_ui.countdownsSeen, (QList<int>{30, 29, 28, 27}));
    EXPECT_TRUE(QFileInfo::exists(target(QStringLiteral("new.txt"))));
}

TEST_F(BatchRunnerTest, ClassNamesAreComparedWithLetterCaseAndHandlesAsNumbers)
{
    package(QStringLiteral("x.upd"), TestPackage().add(QStringLiteral("new.txt"), "new"));
    // The window's class differs from the parameter only in letter case, so it does not count as
    // the caller.
    m_windows = {{4242, QStringLiteral("CALLERCLASS")}};
    ASSERT_TRUE(run({m_packages + QStringLiteral("x.upd"), m_target, QString(), QString(),
                     QStringLiteral("CallerClass")}));
    EXPECT_EQ(m_ui.countdownsSeen, QList<int>{30}) << "another class: gone at the first tick";
    m_ui.countdownsSeen.clear();
    // Two more listings show window 4242, and the third finds it gone.
    m_windowGoneAfter = m_listings + 2;
    ASSERT_TRUE(run({m_packages + QStringLiteral("x.upd"), m_target, QString(), QString(),
                     QStringLiteral("4242"), QStringLiteral("Handle")}));
    EXPECT_EQ(m_ui.countdownsSeen, (QList<int>{30, 29, 28}));
}

TEST_F(BatchRunnerTest, ACallerThatStaysOrACancelEndsWithoutApplying)
{
    package(QStringLiteral("x.upd"), TestPackage().add(QStringLiteral("new.txt"), "new"));
    m_windows = {{7, QStringLiteral("Stays")}};
    const QStringList parameters{m_packages + QStringLiteral("x.upd"), m_target, m_program, QString(),
                                 QStringLiteral("Stays")};
    ASSERT_TRUE(run(parameters));
    // A caller that never goes away lets the countdown run from 30 down to 0, which is 31 values,
    // before the run gives up with the error.
    EXPECT_EQ(m_ui.countdownsSeen.size(), 31);
    EXPECT_EQ(m_ui.countdownsSeen.last(), 0);
    EXPECT_EQ(m_ui.errors, QStringList{QStringLiteral("Calling Application not closed!\nUpdate canceled.")});

    m_ui.errors.clear();
    // The second run cancels the wait through the UI shortly after it opens, and ends with the
    // same text.
    m_ui.cancelWait = true;
    ASSERT_TRUE(run(parameters));
    EXPECT_EQ(m_ui.errors, QStringList{QStringLiteral("Calling Application not closed!\nUpdate canceled.")});
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("new.txt"))));
    EXPECT_TRUE(programNotStarted());
}

} // namespace
// A full disk fails the package like any other failure: with room for the log, the .err says
// why and its window shows; without, standard error says so and the run ends with 1. No
// journal stays either way.
TEST_F(BatchRunnerTest, AFullDiskIsReportedAndWithoutRoomForTheLogOnStandardError)
{
    const QString small = m_root.filePath(QStringLiteral("small"));
    // A small one-megabyte file system, mounted under the test root. Where mounting is impossible
    // the test is skipped rather than failed.
    test::SmallFileSystem fileSystem(small, "1m");
    if (!fileSystem.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << fileSystem.reason().toStdString();
    const QString target = small + QStringLiteral("/target");
    ASSERT_TRUE(QDir().mkpath(target));
    // A 600 KiB file, far more than the room left once the file system is filled up.
    QByteArray big(600 * 1024, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((quint32(i) * 7919u) ^ (quint32(i) >> 5));
    package(QStringLiteral("big.upd"), TestPackage().add(QStringLiteral("big.bin"), big));
    // The system's text for "no space left on device", as strerror gives it in the current locale.
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    // The first round leaves about 16 KiB of room, enough for the .err but not for the package's
    // file.
    ASSERT_TRUE(test::fillUp(small, 16 * 1024));

    testing::internal::CaptureStderr();
    {
        // A runner of its own, with no window lister, is used here. The engine's finished handler
        // is pointed at it so that it writes this package's logs.
        BatchRunner runner(m_state, m_engine, m_log, m_registry, m_ui, {}, 10ms, 0ms);
        m_engine.setFinishedHandler([&](const QString &path) { runner.SaveLogFiles(path); });
        ASSERT_TRUE(runner.RunFromCommandLine({m_packages + QStringLiteral("big.upd"), target}));
        // The package failed, but its .err could be written, so the exit code stays 0 and nothing
        // goes to standard error.
        EXPECT_EQ(runner.exitCode(), 0);
    }
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
    EXPECT_TRUE(readFile(target + QStringLiteral("/big.err")).contains(noSpace.toUtf8()));
    EXPECT_EQ(m_ui.logCaptions, QStringList{QStringLiteral("Error in Update !")});
    // Only the .err remains in the target: no journal and no part of big.bin.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("big.err")});

    QFile::remove(target + QStringLiteral("/big.err"));
    // The second round leaves no room at all, so not even the .err can be written.
    ASSERT_TRUE(test::fillUp(small, 0));
    m_ui.errors.clear();
    testing::internal::CaptureStderr();
    {
        BatchRunner runner(m_state, m_engine, m_log, m_registry, m_ui, {}, 10ms, 0ms);
        m_engine.setFinishedHandler([&](const QString &path) { runner.SaveLogFiles(path); });
        ASSERT_TRUE(runner.RunFromCommandLine({m_packages + QStringLiteral("big.upd"), target}));
        EXPECT_EQ(runner.exitCode(), 1);
    }
    const QString printed = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    // Standard error then carries both the "cannot write the log" text and the system's reason.
    EXPECT_TRUE(printed.contains(m_log.tell(batchtexts::cannotWriteLog(target + QStringLiteral("/big.err")))))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(noSpace)) << printed.toStdString();
    EXPECT_TRUE(
        m_ui.errors.contains(m_log.tell(batchtexts::cannotWriteLog(target + QStringLiteral("/big.err")))));
    // The target is left entirely empty.
    EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// The texts the updater adds to its fixed ones speak the program's language, with the driver's
// LF CR and the engine's CR LF line breaks; a fixed text around them stays as it is.
TEST(UpdaterTexts, FollowTheProgramsLanguage)
{
    struct Case {
        const char *file;
        const char16_t *busy;
        const char16_t *outside;
        const char16_t *readError;
    };
    // In every language, the busy text uses the driver's LF CR and the other two use CR LF. The
    // fixed read-error sentence after the line break stays in English.
    const Case cases[] = {
        {"German.ini", u"Ein anderes Update arbeitet gerade in:\n\r/opt/app/\n\rUpdate abgebrochen.",
         u"Der Dateiname\r\n   a\\x0Ab\r\nführt aus dem Zielordner hinaus und wird abgelehnt.",
         u"Fehler beim Lesen des Datenstroms\r\nFile may be in use by another process or may be marked "
         u"read-only."},
        {"English.ini", u"Another update is working on:\n\r/opt/app/\n\rUpdate canceled.",
         u"The file name\r\n   a\\x0Ab\r\nleads outside the target folder and is refused.",
         u"Stream read error\r\nFile may be in use by another process or may be marked read-only."},
        {"Spanish.ini", u"Otra actualización está trabajando en:\n\r/opt/app/\n\rActualización cancelada.",
         u"El nombre de archivo\r\n   a\\x0Ab\r\nsale de la carpeta de destino y se rechaza.",
         u"Error al leer el flujo de datos\r\nFile may be in use by another process or may be marked "
         u"read-only."},
    };
    for (const Case &c : cases) {
        const CurrentLanguage language = test::shippedLanguage(c.file);
        const UpdateLog log(&language);
        EXPECT_EQ(log.tell(batchtexts::targetFolderBusy(QStringLiteral("/opt/app/"))),
                  QString::fromUtf16(c.busy))
            << c.file;
        // A line feed inside a file name is shown as the escape \x0A, so a name cannot break the
        // message's lines.
        EXPECT_EQ(log.tell(updatetexts::nameOutsideTargetFolder(QStringLiteral("a\nb"))),
                  QString::fromUtf16(c.outside))
            << c.file;
        EXPECT_EQ(log.tell(updatetexts::fileMayBeInUse(Message(msg::mssupdread))),
                  QString::fromUtf16(c.readError))
            << c.file;
    }
    // Without a language file the built-in German texts are told.
    EXPECT_EQ(UpdateLog().tell(updatetexts::fileMayBeInUse(Message(msg::mssupdread))),
              QString::fromUtf16(cases[0].readError));
}

} // namespace tavrin
