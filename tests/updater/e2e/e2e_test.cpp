// Starts the real update program: batch runs on packages made by updpack, update chains, the
// wait for a caller window, and the assistant clicked through against a loopback HTTP server.
// Runs under Xvfb (the test command starts it); starts a window manager itself so that xdotool
// can activate and click windows.
#include "foldertree.h"
#include "updater/engine/folderlock.h"

#include "common/platform/registrystore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using test::readFile;
using test::snapshotTree;
using test::writeFile;

// Paths fixed at build time: the folder holding the built update and updpack programs and their
// ini files, the caller-window helper, and where screenshots go.
const QString kProgramDir = QStringLiteral(TAVRIN_PROGRAM_DIR);
const QString kCallerWindow = QStringLiteral(TAVRIN_CALLER_WINDOW);
const QString kScreensDir = QStringLiteral(TAVRIN_SCREENS_DIR);

// Polls every 50 ms until the condition holds or the limit passes. The last check after the
// deadline lets a condition that turned true during the final sleep still count.
bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit = 15s)
{
    const QDeadlineTimer deadline(limit);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

// Result of runTool: finished is false when the tool overran its limit and was killed. output
// holds standard output and error merged.
struct Finished {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

Finished runTool(const QString &program, const QStringList &arguments, const QString &folder = {},
                 std::chrono::milliseconds limit = 60s)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Finished result;
    result.finished = process.waitForFinished(int(limit.count()));
    // A tool that overruns, or never started, is killed and waited for so no child outlives the
    // call.
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// The id of the visible window whose title matches, once it is there.
QString findWindow(const QString &titlePattern, std::chrono::milliseconds limit = 20s)
{
    QString id;
    waitFor(
        [&] {
            const Finished found = runTool(QStringLiteral("xdotool"),
                                           {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), titlePattern},
                                           {}, 5s);
            // Only the first listed id is kept. An empty output or a non-zero exit makes the poll
            // try again until the limit.
            id = found.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0).trimmed();
            return found.exitCode == 0 && !id.isEmpty();
        },
        limit);
    return id;
}

// Activates the window and presses Return, which triggers its default button.
// The title bar text of a window.
QString windowName(const QString &windowId)
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), windowId}).output.trimmed();
}

// Gives false when no window matches within findWindow's 20 s. --sync waits until the window is
// active before the key goes out, and --clearmodifiers releases held modifiers so a plain Return
// arrives.
bool pressReturnIn(const QString &titlePattern)
{
    const QString id = findWindow(titlePattern);
    if (id.isEmpty())
        return false;
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id, QStringLiteral("key"),
                    QStringLiteral("--clearmodifiers"), QStringLiteral("Return")})
               .exitCode == 0;
}

// x and y count from the window's top left because mousemove is given --window; button 1 is the
// left button.
bool clickAt(const QString &windowId, int x, int y)
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QStringLiteral("--window"), windowId, QString::number(x),
                    QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
               .exitCode == 0;
}

// The window's pixels as raw RGB, or nothing when it cannot be captured.
QByteArray windowPixels(const QString &windowId)
{
    QProcess capture;
    capture.start(QStringLiteral("import"), {QStringLiteral("-window"), windowId, QStringLiteral("rgb:-")});
    // A capture that fails or takes over 10 s yields an empty array, which waitForRepaint treats
    // as not ready yet.
    if (!capture.waitForFinished(10000) || capture.exitCode() != 0)
        return {};
    return capture.readAllStandardOutput();
}

// Waits until the window shows something other than `before` and has stopped changing (two
// captures in a row alike), so that a screenshot shows the finished page; returns those pixels.
QByteArray waitForRepaint(const QString &windowId, const QByteArray &before)
{
    QByteArray previous;
    QByteArray current;
    waitFor([&] {
        // std::exchange moves the last capture into previous and stores the new one, so each poll
        // compares two consecutive captures.
        previous = std::exchange(current, windowPixels(windowId));
        // Example: with before = page A, captures A, B1 (half painted), B, B give false, false,
        // false, true, so B is returned.
        return !current.isEmpty() && current != before && current == previous;
    });
    // If the 15 s limit passes, the last capture is returned anyway, possibly still equal to
    // before.
    return current;
}

bool screenshot(const QString &windowId, const QString &name)
{
    QDir().mkpath(kScreensDir);
    return runTool(QStringLiteral("import"),
                   {QStringLiteral("-window"), windowId, kScreensDir + QLatin1Char('/') + name})
               .exitCode == 0;
}

// A window manager for the whole run, so that windows can be activated.
class WindowManager : public ::testing::Environment {
public:
    // Registered in main, so it runs once before all tests and the window manager stays up for the
    // whole run.
    void SetUp() override
    {
        m_openbox.start(QStringLiteral("openbox"), {});
        m_openbox.waitForStarted();
        // The window manager is ready once it has announced itself on the root window.
        waitFor([] {
            // Once the manager is up, this root property holds a window id, and xprop prints
            // "window id". Before that the output lacks it, and the poll goes on.
            return runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .output.contains(QStringLiteral("window id"));
        });
    }
    void TearDown() override
    {
        m_openbox.terminate();
        m_openbox.waitForFinished(3000);
    }

private:
    QProcess m_openbox;
};

// Version 2.4: the readme text changes between versions, core.bin differs only by an appended
// suffix, data/old.cfg goes away and help/new.html is added. The length 24 takes the 23 characters
// plus the literal's terminating zero byte, and 400 repeats make 9600 bytes.
const QMap<QString, QByteArray> kVersion1{
    {QStringLiteral("readme.txt"), QByteArray("Tavrin Desktop 2.4\n").repeated(50)},
    {QStringLiteral("lib/core.bin"), QByteArray("\x01\x02\x03 core library bytes ", 24).repeated(400)},
    {QStringLiteral("data/old.cfg"), "obsolete=1\n"}};
// Version 2.5: the same 9600 core bytes with "patched" appended, 9607 in all.
const QMap<QString, QByteArray> kVersion2{
    {QStringLiteral("readme.txt"), QByteArray("Tavrin Desktop 2.5\n").repeated(50)},
    {QStringLiteral("lib/core.bin"),
     QByteArray("\x01\x02\x03 core library bytes ", 24).repeated(400) + "patched"},
    {QStringLiteral("help/new.html"), "<p>new</p>\n"}};

class UpdaterE2E : public ::testing::Test {
protected:
    // Builds a private program folder in the temporary root holding copies of update and every
    // .ini beside it, so each test writes only into its own folders and config.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs under Xvfb";
        m_config = m_root.filePath(QStringLiteral("config"));
        m_program = m_root.filePath(QStringLiteral("program"));
        QDir().mkpath(m_program);
        ASSERT_TRUE(
            QFile::copy(kProgramDir + QStringLiteral("/update"), m_program + QStringLiteral("/update")));
        for (const QString &ini : QDir(kProgramDir).entryList({QStringLiteral("*.ini")}, QDir::Files))
            QFile::copy(kProgramDir + QLatin1Char('/') + ini, m_program + QLatin1Char('/') + ini);
        // The desk program stand-in notes that it was started, and from where.
        m_desk = m_program + QStringLiteral("/tavrindesktop");
        // The script writes its working directory to desk-started next to itself. Tests wait for
        // that file to see whether update started the program, and from which folder.
        ASSERT_TRUE(writeFile(m_desk, "#!/bin/sh\npwd > \"$(dirname \"$0\")/desk-started\"\n"));
        // Owner execute permission is added so the script can be run as a program.
        QFile::setPermissions(m_desk, QFile::permissions(m_desk) | QFileDevice::ExeOwner);
    }

    void TearDown() override
    {
        // Immutable folders are released before QTemporaryDir removes the root, or that removal
        // would fail.
        for (const QString &path : m_immutable)
            test::setImmutable(path, false);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // xcb puts the windows on the X display that xdotool searches. XDG_CONFIG_HOME inside the
        // root makes the registry file land under m_config.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config);
        // Leaks are the unit tests' business; the window system's libraries hold memory to the end.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        return env;
    }

    // Returns as soon as the program has started. ForwardedChannels passes its output to the
    // test's own console, and the caller owns the process and waits for it.
    std::unique_ptr<QProcess> startUpdate(const QStringList &arguments, const QString &folder)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(folder);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(m_program + QStringLiteral("/update"), arguments);
        process->waitForStarted();
        return process;
    }

    // Runs update to its end; dialogs named in `dismiss` are closed with Return as they come.
    int runUpdate(const QStringList &arguments, const QString &folder, const QStringList &dismiss = {})
    {
        auto process = startUpdate(arguments, folder);
        // Windows are dismissed in the given order, each waited for up to 20 s. A missing one is
        // recorded as a failure, but the run still gets its 60 s to end.
        for (const QString &title : dismiss)
            EXPECT_TRUE(pressReturnIn(title)) << "no window " << title.toStdString();
        // A run that hangs is killed so the test can go on, and the hang is recorded as a failure.
        if (!process->waitForFinished(60000)) {
            process->kill();
            process->waitForFinished();
            ADD_FAILURE() << "update did not end";
        }
        return process->exitCode();
    }

    // A folder with the given files (relative name to content).
    QString makeTree(const QString &name, const QMap<QString, QByteArray> &files)
    {
        const QString folder = m_root.filePath(name);
        QDir().mkpath(folder);
        for (auto it = files.begin(); it != files.end(); ++it)
            EXPECT_TRUE(writeFile(folder + QLatin1Char('/') + it.key(), it.value()));
        return folder;
    }

    void copyTree(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        // Hidden files are copied too. Only files are walked, so empty folders of the source are
        // not recreated.
        QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The path below from is kept, so from/lib/core.bin goes to to/lib/core.bin, with its
            // folder made first.
            const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
            QDir().mkpath(QFileInfo(target).absolutePath());
            // QFile::copy does not overwrite, so a same-named file already in the target fails
            // this expectation.
            EXPECT_TRUE(QFile::copy(path, target));
        }
    }

    void updpack(const QStringList &arguments)
    {
        const Finished made = runTool(kProgramDir + QStringLiteral("/updpack"), arguments);
        // On failure the merged output of updpack is shown. The ASSERT returns only from this
        // helper, so the calling test keeps running.
        ASSERT_TRUE(made.finished && made.exitCode == 0) << made.output.toStdString();
    }

    // Lies under the XDG_CONFIG_HOME set by environment(), so each test has its own registry file.
    QString registryFile() const { return m_config + QStringLiteral("/tavrin/update-registry.txt"); }

    // Files of a tree without the given names (logs and the like).
    static QMap<QString, QByteArray> withoutNames(QMap<QString, QByteArray> tree, const QStringList &names)
    {
        for (const QString &name : names)
            tree.remove(name);
        return tree;
    }

    static QMap<QString, QByteArray> filesOf(QMap<QString, QByteArray> tree)
    {
        // Entries whose value is the marker <dir> are dropped, so comparisons look at files only.
        tree.removeIf([](const auto &entry) { return entry.value() == QByteArray("<dir>"); });
        return tree;
    }

    // Version 2.4 and 2.5 of a program folder, the package between them in "packages", and an
    // installed copy of 2.4 in "installed".
    struct Versions {
        QString v1, v2, packages, package, target;
    };
    Versions prepareVersions(const QStringList &packOptions = {})
    {
        Versions made;
        made.v1 = makeTree(QStringLiteral("v1"), kVersion1);
        made.v2 = makeTree(QStringLiteral("v2"), kVersion2);
        made.packages = m_root.filePath(QStringLiteral("packages"));
        QDir().mkpath(made.packages);
        made.package = made.packages + QStringLiteral("/pkg.upd");
        // packOptions such as --all-or-nothing follow the fixed arguments.
        updpack(QStringList{made.v1, made.v2, made.package, QStringLiteral("--from"), QStringLiteral("2.4"),
                            QStringLiteral("--to"), QStringLiteral("2.5")} +
                packOptions);
        made.target = m_root.filePath(QStringLiteral("installed"));
        // target starts as an exact copy of v1, so snapshots taken before and after a run can be
        // compared.
        copyTree(made.v1, made.target);
        return made;
    }

    QTemporaryDir m_root;
    QString m_config;
    QString m_program;
    QString m_desk;
    QStringList m_immutable;
};

TEST_F(UpdaterE2E, BatchSingleModeAppliesAPackageAndWritesItsLog)
{
    const auto [v1, v2, packages, package, target] = prepareVersions();
    // Two parameters with a relative package name: the run is started in packages, where pkg.upd
    // lies.
    EXPECT_EQ(runUpdate({QStringLiteral("pkg.upd"), target}, packages), 0);
    const auto installed = snapshotTree(target);
    // Besides v2's files, only the log may be present; data/old.cfg must be gone.
    EXPECT_EQ(filesOf(withoutNames(installed, {QStringLiteral("pkg.log")})), filesOf(snapshotTree(v2)));
    const QByteArray log = readFile(target + QStringLiteral("/pkg.log"));
    // The log uses CRLF line ends and indents the full path by three spaces.
    const QByteArray updatedLine =
        "Updated file to version \"2.5\":\r\n   " + (target + QStringLiteral("/lib/core.bin")).toUtf8();
    EXPECT_TRUE(log.contains(updatedLine)) << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_program + QStringLiteral("/desk-started"))) << "no program was named";
}

TEST_F(UpdaterE2E, BatchSingleModeFailureLeavesTheFolderAsItWasWritesTheErrorLogAndStartsTheProgram)
{
    const auto [v1, v2, packages, package, target] = prepareVersions({QStringLiteral("--all-or-nothing")});
    // The records come in name order: delete data/old.cfg, add help/new.html, then the update by
    // difference of lib/core.bin fails as the third record, because that file is not the version
    // the package expects.
    ASSERT_TRUE(writeFile(target + QStringLiteral("/lib/core.bin"), "a core library the user swapped\n"));
    const auto before = snapshotTree(target);

    // The package is given by its full path from m_root. The error window must be dismissed before
    // the run ends, yet the exit code stays 0.
    EXPECT_EQ(runUpdate({package, target, m_desk}, m_root.path(), {QStringLiteral("^Error in Update !$")}),
              0);
    EXPECT_EQ(withoutNames(snapshotTree(target), {QStringLiteral("pkg.err")}), before)
        << "byte by byte as before";
    const QByteArray log = readFile(target + QStringLiteral("/pkg.err"));
    EXPECT_TRUE(log.contains("Undoing changes because this update must be \"all or nothing.\""))
        << log.toStdString();
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(m_program + QStringLiteral("/desk-started")); }))
        << "single mode starts the program after the error window";
    EXPECT_EQ(readFile(m_program + QStringLiteral("/desk-started")).trimmed(), m_program.toUtf8())
        << "started in its own folder";
}

TEST_F(UpdaterE2E, ATargetFolderThatCannotBeWrittenEndsInMessagesAndNoChange)
{
    const auto [v1, v2, packages, package, target] = prepareVersions();
    const auto before = snapshotTree(target);
    if (!test::setImmutable(target, true))
        GTEST_SKIP() << "the file system cannot mark folders immutable";
    // Recorded at once so that TearDown releases the flag even when a later check fails.
    m_immutable.append(target);

    // First the log file cannot be written, then the error window shows the log; without a log
    // the run ends with 1 (the log goes to standard error).
    EXPECT_EQ(runUpdate({package, target}, m_root.path(),
                        {QStringLiteral("^Update$"), QStringLiteral("^Error in Update !$")}),
              1);
    // With the folder immutable, not even a log file appears in it.
    EXPECT_EQ(snapshotTree(target), before);
}

TEST_F(UpdaterE2E, OneParameterOpensTheAssistantAppliesThatPackageAndEnds)
{
    const auto [v1, v2, packages, package, target] = prepareVersions();
    ASSERT_TRUE(writeFile(target + QStringLiteral("/versdesk.dat"), "2.4\r\n"));
    // One parameter with the target as working folder. No window is dismissed, so the run must end
    // by itself.
    EXPECT_EQ(runUpdate({package}, target), 0);
    // versdesk.dat is left out because v2 has no such file.
    EXPECT_EQ(filesOf(withoutNames(snapshotTree(target), {QStringLiteral("versdesk.dat")})),
              filesOf(snapshotTree(v2)))
        << "applied to the current folder, no log files written";
    EXPECT_FALSE(QFileInfo::exists(m_program + QStringLiteral("/desk-started")));
}

// Five versions, each package turning one into the next.
class ChainE2E : public UpdaterE2E {
protected:
    void SetUp() override
    {
        UpdaterE2E::SetUp();
        m_packages = m_root.filePath(QStringLiteral("packages"));
        QDir().mkpath(m_packages);
        // Version n has version.txt holding n, shared.bin of 2100 bytes followed by n, and its own
        // onlyN.txt. So each step changes files, adds one and removes one.
        for (int version = 1; version <= 5; ++version) {
            QMap<QString, QByteArray> files{
                {QStringLiteral("version.txt"), QByteArray::number(version)},
                {QStringLiteral("shared.bin"),
                 QByteArray("shared ").repeated(300) + QByteArray::number(version)}};
            files.insert(QStringLiteral("only%1.txt").arg(version), "only");
            m_versions.append(makeTree(QStringLiteral("v%1").arg(version), files));
        }
        // Step s turns version s into s+1; the number is padded to three digits, so step 3 writes
        // pkg003.upd.
        for (int step = 1; step <= 4; ++step)
            updpack({m_versions[step - 1], m_versions[step],
                     m_packages + QStringLiteral("/pkg%1.upd").arg(step, 3, 10, QLatin1Char('0')),
                     QStringLiteral("--from"), QString::number(step), QStringLiteral("--to"),
                     QString::number(step + 1)});
        m_target = m_root.filePath(QStringLiteral("installed"));
    }

    QStringList parameters(const QString &registryPath) const
    {
        return {m_packages + QStringLiteral("/pkg???.upd"), m_target, registryPath, m_desk};
    }
    QMap<QString, QByteArray> installedFiles() const
    {
        QMap<QString, QByteArray> tree = filesOf(snapshotTree(m_target));
        // Runs leave pkgNNN.log and .err files in the target. They are dropped so that only
        // program files are compared.
        tree.removeIf([](const auto &entry) {
            return entry.key().endsWith(QStringLiteral(".log")) ||
                   entry.key().endsWith(QStringLiteral(".err"));
        });
        return tree;
    }

    QString m_packages;
    QStringList m_versions;
    QString m_target;
    // Registry value holding the number of the last applied package, e.g. 002 before and 004 after
    // the run below.
    const QString m_key = QStringLiteral("Software\\Tavrin\\Test\\LastUpd");
};

TEST_F(ChainE2E, AppliesTheRestOfTheChainAfterTheStoredNumber)
{
    // m_versions[2] is version 3, which matches the stored 002: packages 3 and 4 remain.
    copyTree(m_versions[2], m_target);
    ASSERT_TRUE(RegistryStore(registryFile()).writeString(m_key, QStringLiteral("002")));
    EXPECT_EQ(runUpdate(parameters(m_key), m_root.path()), 0);
    EXPECT_EQ(installedFiles(), filesOf(snapshotTree(m_versions[4])));
    EXPECT_TRUE(QFileInfo::exists(m_target + QStringLiteral("/pkg003.log")));
    EXPECT_TRUE(QFileInfo::exists(m_target + QStringLiteral("/pkg004.log")));
    // pkg002 is not applied again, so no log appears for it.
    EXPECT_FALSE(QFileInfo::exists(m_target + QStringLiteral("/pkg002.log")));
    EXPECT_EQ(RegistryStore(registryFile()).readString(m_key), QStringLiteral("004"));
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(m_program + QStringLiteral("/desk-started")); }));
}

TEST_F(ChainE2E, AGapInTheRowStopsAfterTheLastGoodPackage)
{
    copyTree(m_versions[0], m_target);
    // Without pkg003 the chain stops after pkg002. A window titled Update must be dismissed, 002
    // is stored, and the program is not started.
    ASSERT_TRUE(QFile::remove(m_packages + QStringLiteral("/pkg003.upd")));
    EXPECT_EQ(runUpdate(parameters(m_key), m_root.path(), {QStringLiteral("^Update$")}), 0);
    EXPECT_EQ(installedFiles(), filesOf(snapshotTree(m_versions[2])));
    EXPECT_EQ(RegistryStore(registryFile()).readString(m_key), QStringLiteral("002"));
    // Gives a late start of the program time to write desk-started before its absence is checked.
    QThread::msleep(300);
    EXPECT_FALSE(QFileInfo::exists(m_program + QStringLiteral("/desk-started")));
}

TEST_F(ChainE2E, WithoutARegistryValueTheWholeChainRunsAndNothingIsStored)
{
    copyTree(m_versions[0], m_target);
    // @ in place of a registry path: all four packages are applied and no registry file is
    // created.
    EXPECT_EQ(runUpdate(parameters(QStringLiteral("@")), m_root.path()), 0);
    EXPECT_EQ(installedFiles(), filesOf(snapshotTree(m_versions[4])));
    EXPECT_FALSE(QFileInfo::exists(registryFile()));
}

class CallerWindowE2E : public UpdaterE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(CallerWindowE2E, TheUpdateWaitsUntilTheCallerWindowHasClosed)
{
    // false names the caller by its WM_CLASS class, true by its X window id followed by "handle".
    const bool byHandle = GetParam();
    const auto [v1, v2, packages, package, target] = prepareVersions();

    QProcess caller;
    // The caller's window lives two seconds from its start on.
    const QDateTime callerStarted = QDateTime::currentDateTime();
    caller.start(kCallerWindow, {QStringLiteral("TavrinCaller"), QStringLiteral("2000")});
    // The helper prints the id only after mapping its window, so the window exists before update
    // starts.
    ASSERT_TRUE(caller.waitForReadyRead(5000));
    const QString windowId = QString::fromLatin1(caller.readLine()).trimmed();
    QElapsedTimer clock;
    clock.start();
    // Parameters: package, target, program to start, an unused fourth one, then the caller's class
    // or window id.
    QStringList arguments{package, target, m_desk, QStringLiteral("unused"),
                          byHandle ? windowId : QStringLiteral("TavrinCaller")};
    if (byHandle)
        arguments << QStringLiteral("handle");
    auto update = startUpdate(arguments, m_root.path());
    const QString waitWindow = findWindow(QStringLiteral("^Waiting"));
    ASSERT_FALSE(waitWindow.isEmpty()) << "the wait window shows";
    // findWindow matches only the start of the title, so the full title is checked here.
    EXPECT_EQ(windowName(waitWindow), QStringLiteral("Waiting")) << "the title is the caption alone";
    const QString log = target + QStringLiteral("/pkg.log");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(log); }, 20s));
    // The log appears only once applying starts; its time shows that this came after the caller's
    // window had closed.
    EXPECT_GE(callerStarted.msecsTo(QFileInfo(log).lastModified()), 2000)
        << "nothing applied while the caller is open";
    ASSERT_TRUE(update->waitForFinished(20000));
    EXPECT_GE(clock.elapsed(), 2000);
    // Both bounds are measured from just after the caller's window appeared.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(filesOf(withoutNames(snapshotTree(target), {QStringLiteral("pkg.log")})),
              filesOf(snapshotTree(v2)));
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(m_program + QStringLiteral("/desk-started")); }));
    caller.waitForFinished(5000);
}

// Two runs on one folder at once: the first holds the folder from its start (here while it
// waits for its caller), the second waits a little, refuses and changes nothing; the first then
// fails on a record after its first changes and undoes everything. No original is lost.
TEST_F(UpdaterE2E, TwoRunsAtOnceLoseNoFileAndOneRefuses)
{
    const auto [v1, v2, packages, package, target] = prepareVersions({QStringLiteral("--all-or-nothing")});
    // The update by difference of lib/core.bin fails: the file is not the version it expects.
    ASSERT_TRUE(writeFile(target + QStringLiteral("/lib/core.bin"), "a core library the user swapped\n"));
    const auto before = snapshotTree(target);

    QProcess caller;
    caller.start(kCallerWindow, {QStringLiteral("TavrinCaller"), QStringLiteral("7000")});
    ASSERT_TRUE(caller.waitForReadyRead(5000));
    // The first run waits for the TavrinCaller window, open for 7 s, and holds the folder all that
    // time.
    auto first = startUpdate({package, target, QString(), QStringLiteral("unused"), QStringLiteral("TavrinCaller")},
                             m_root.path());
    ASSERT_FALSE(findWindow(QStringLiteral("^Waiting$")).isEmpty()) << "the first run holds the folder";
    auto second = startUpdate({package, target}, m_root.path());
    // The second run finds the folder held, waits a little, and then shows a message titled Update
    // that must be dismissed.
    EXPECT_TRUE(pressReturnIn(QStringLiteral("^Update$"))) << "the second run says the folder is busy";
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_TRUE(readFile(target + QStringLiteral("/pkg.err")).contains("Ein anderes Update arbeitet gerade in:"))
        << "the refusal is written to the .err file like any failure";
    // The lock file belongs to the first run, which is still waiting, so it is left out of the
    // comparison.
    EXPECT_EQ(withoutNames(snapshotTree(target), {QLatin1String(kUpdateLockName), QStringLiteral("pkg.err")}), before)
        << "the refusing run changed nothing else (the lock file is the first run's)";

    // After the caller closes, the first run fails on core.bin, and its error window must be
    // dismissed before it ends.
    EXPECT_TRUE(pressReturnIn(QStringLiteral("^Error in Update !$")));
    ASSERT_TRUE(first->waitForFinished(30000));
    // Only pkg.err is excluded here, so the first run's lock file must be gone again as well.
    EXPECT_EQ(withoutNames(snapshotTree(target), {QStringLiteral("pkg.err")}), before) << "every original survives";
    caller.waitForFinished(10000);
}

// Runs the caller-window test twice, named ByClassName and ByWindowId.
INSTANTIATE_TEST_SUITE_P(ByClassOrId, CallerWindowE2E, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "ByWindowId" : "ByClassName");
                         });

// The assistant against a real HTTP server process on the loopback address.
TEST_F(UpdaterE2E, TheAssistantFetchesAppliesAndRestartsTheDeskProgram)
{
    const QString v1 = makeTree(QStringLiteral("v1"), kVersion1);
    const QString v2 = makeTree(QStringLiteral("v2"), kVersion2);
    // The HTTP server serves server/, so BaseUrl/update/tavrindesktop25/ resolves to this folder,
    // as in the ServerSettings URLs.
    const QString served = m_root.filePath(QStringLiteral("server/update/tavrindesktop25"));
    QDir().mkpath(served);
    // --version-file writes the served versdesk.dat, and the two --improvement lines follow the
    // version in it.
    updpack({v1, v2, served + QStringLiteral("/tavrindesk.upd"), QStringLiteral("--from"),
             QStringLiteral("2.4"), QStringLiteral("--to"), QStringLiteral("2.5"),
             QStringLiteral("--version-file"), served + QStringLiteral("/versdesk.dat"),
             QStringLiteral("--improvement"), QStringLiteral("Faster start"), QStringLiteral("--improvement"),
             QStringLiteral("New help pages")});
    // The program folder itself is the installed 2.4 that the assistant updates.
    copyTree(v1, m_program);
    ASSERT_TRUE(writeFile(m_program + QStringLiteral("/versdesk.dat"), "2.4\r\nFirst release\r\n"));

    QProcess server;
    server.setWorkingDirectory(m_root.filePath(QStringLiteral("server")));
    server.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system pick a free port, and -u unbuffers output so the "port N" line can be
    // read at once.
    server.start(QStringLiteral("python3"),
                 {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                  QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    QString port;
    // peek reads the server's output without consuming it, until the announced port number
    // appears.
    ASSERT_TRUE(waitFor([&] {
        server.waitForReadyRead(200);
        const auto match =
            QRegularExpression(QStringLiteral("port (\\d+)")).match(QString::fromLatin1(server.peek(4096)));
        port = match.captured(1);
        return !port.isEmpty();
    }));
    // Points the updater at the loopback server; plain http is accepted only because the host is
    // 127.0.0.1.
    ASSERT_TRUE(writeFile(m_program + QStringLiteral("/updateserver.ini"),
                          "[Server]\nBaseUrl=http://127.0.0.1:" + port.toLatin1() + "\n"));

    // No parameters: the assistant opens and works on its own folder.
    auto update = startUpdate({}, m_program);
    const QString window = findWindow(QStringLiteral("^Update Assistent 1.2$"));
    ASSERT_FALSE(window.isEmpty());
    // Compared against an empty capture, this waits for a stable first page.
    QByteArray shown = waitForRepaint(window, {});
    // Each step changes the page: wait for the window to show the change before its screenshot.
    const auto pause = [&] { shown = waitForRepaint(window, shown); };
    EXPECT_TRUE(screenshot(window, QStringLiteral("assistant-page1.png")));

    // btnweiter at 248,264 (97 x 25): fetch the version file, then pages 2 and 3.
    ASSERT_TRUE(clickAt(window, 296, 276));
    // The fetched version file is first stored as versdesk.dat.download, beside the local one.
    EXPECT_TRUE(
        waitFor([&] { return QFileInfo::exists(m_program + QStringLiteral("/versdesk.dat.download")); }));
    pause();
    EXPECT_TRUE(screenshot(window, QStringLiteral("assistant-page1-connected.png")));
    ASSERT_TRUE(clickAt(window, 296, 276));
    pause();
    EXPECT_TRUE(screenshot(window, QStringLiteral("assistant-page2.png")));
    ASSERT_TRUE(clickAt(window, 296, 276));
    pause();
    EXPECT_TRUE(screenshot(window, QStringLiteral("assistant-page3.png")));
    EXPECT_EQ(readFile(m_program + QStringLiteral("/versdesk.dat")), QByteArray("2.4\r\nFirst release\r\n"))
        << "the local version file stays until the update is applied";

    // gobtn at 152,176 on the pages (56,20): fetch and apply the package, page 4 follows.
    ASSERT_TRUE(clickAt(window, 56 + 152 + 52, 20 + 176 + 12));
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(m_program + QStringLiteral("/help/new.html")); }));
    pause();
    EXPECT_TRUE(screenshot(window, QStringLiteral("assistant-page4.png")));
    for (auto it = kVersion2.begin(); it != kVersion2.end(); ++it)
        EXPECT_EQ(readFile(m_program + QLatin1Char('/') + it.key()), it.value()) << it.key().toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_program + QStringLiteral("/data/old.cfg")));
    // The new local version file starts with 2.5 and then the first improvement line.
    EXPECT_TRUE(readFile(m_program + QStringLiteral("/versdesk.dat")).startsWith("2.5\r\nFaster start"));

    // btnabort at 384,264 (81 x 25): restart the desk program and end.
    ASSERT_TRUE(clickAt(window, 424, 276));
    EXPECT_TRUE(update->waitForFinished(15000));
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(m_program + QStringLiteral("/desk-started")); }));
    server.terminate();
    server.waitForFinished(3000);
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new tavrin::WindowManager);
    return RUN_ALL_TESTS();
}
