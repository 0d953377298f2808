// Kills the real update program with SIGKILL at 20 moments spread over a package of about 50
// files, 300 small new ones, 200 small replaced ones and 100 small changed ones, and runs it once
// more on the folder. The moments come from the
// progress the program reports in its journal: a first run to the end notes every journal length
// it is seen at (a group of new files journals all its names in one step, so lengths, not lines,
// mark the steps), and each kill waits until the journal is that long. New files are written and
// made durable in groups, and so are replaced and changed files; further kills fall inside a group
// by what the folder shows: while the group's files are being written, and once a file of a kind
// has taken its name (or, with all or nothing, its old version has been set aside). Afterwards the
// folder must be exactly the old tree (all-or-nothing) or hold every file wholly old or wholly
// new (record by record), and no stray file may remain.
#include "foldertree.h"
#include "testpackage.h"

#include "common/platform/interruptedupdate.h"
#include "tools/updpack/packagebuilder.h"
#include "updater/engine/updatejournal.h"
#include "common/platform/registrystore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using test::readFile;
using test::snapshotTree;
using test::writeFile;

const QString kProgramDir = QStringLiteral(TAVRIN_PROGRAM_DIR);
constexpr int kMoments = 20;

using Files = QMap<QString, QByteArray>;

QByteArray textLike(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray text;
    while (text.size() < size)
        text += "line " + QByteArray::number(random.bounded(1000)) + " of a program file\n";
    return text.left(size);
}

QByteArray noise(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// About 50 files, 300 small new ones, 200 small replaced and 100 small changed ones: differences,
// whole replacements, additions (some in new folders), removals.
std::pair<Files, Files> trees()
{
    Files oldTree;
    Files newTree;
    for (int i = 0; i < 20; ++i) { // changed a little: differences
        const QString name = QStringLiteral("lib/part%1.bin").arg(i);
        oldTree[name] = textLike(24 * 1024, quint32(i));
        newTree[name] = oldTree[name];
        newTree[name].replace(1000 + i * 100, 20, "changed in version 2");
    }
    for (int i = 0; i < 8; ++i) { // changed wholly: replacements
        const QString name = QStringLiteral("data/blob%1.dat").arg(i);
        oldTree[name] = noise(12 * 1024, quint32(100 + i));
        newTree[name] = noise(12 * 1024, quint32(200 + i));
    }
    for (int i = 0; i < 10; ++i) // new, half of them in new folders
        newTree[(i % 2 ? QStringLiteral("new/sub%1/file%2.txt").arg(i / 2) : QStringLiteral("added%1.txt"))
                    .arg(i)] = textLike(8 * 1024, quint32(300 + i));
    for (int i = 0; i < 8; ++i) // gone in version 2
        oldTree[QStringLiteral("old/gone%1.txt").arg(i)] = textLike(8 * 1024, quint32(400 + i));
    for (int i = 0; i < 300; ++i) // many small new files: written in groups
        newTree[QStringLiteral("many/d%1/f%2.txt").arg(i % 7).arg(i)] = textLike(300, quint32(600 + i));
    for (int i = 0; i < 200; ++i) { // many small files replaced wholly: in a group
        const QString name = QStringLiteral("blk/d%1/r%2.dat").arg(i % 4).arg(i);
        oldTree[name] = noise(300, quint32(700 + i));
        newTree[name] = noise(300, quint32(1700 + i));
    }
    for (int i = 0; i < 100; ++i) { // many small files changed a little: differences in a group
        const QString name = QStringLiteral("chg/c%1.bin").arg(i);
        oldTree[name] = noise(1024, quint32(2700 + i));
        newTree[name] = oldTree[name];
        newTree[name].replace(200 + i, 20, "changed in version 2");
    }
    for (int i = 0; i < 4; ++i) { // the same in both
        oldTree[QStringLiteral("same%1.txt").arg(i)] = textLike(4 * 1024, quint32(500 + i));
        newTree[QStringLiteral("same%1.txt").arg(i)] = oldTree[QStringLiteral("same%1.txt").arg(i)];
    }
    return {oldTree, newTree};
}

// The names whose contents differ between two trees, for messages that stay short.
QString differingNames(const Files &a, const Files &b)
{
    QStringList names;
    QSet<QString> all(a.keyBegin(), a.keyEnd());
    all.unite(QSet<QString>(b.keyBegin(), b.keyEnd()));
    for (const QString &name : all)
        if (a.value(name) != b.value(name) || a.contains(name) != b.contains(name))
            names.append(name);
    names.sort();
    return names.join(QLatin1Char(' '));
}

Files filesOf(const Files &tree)
{
    Files files;
    for (auto it = tree.begin(); it != tree.end(); ++it)
        if (it.value() != "<dir>")
            files.insert(it.key(), it.value());
    return files;
}

void writeTree(const QString &folder, const Files &tree)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (auto it = tree.begin(); it != tree.end(); ++it)
        ASSERT_TRUE(writeFile(folder + QLatin1Char('/') + it.key(), it.value()));
}

int journalSteps(const QString &target)
{
    QFile journal(target + QLatin1Char('/') + kUpdateJournalName);
    if (!journal.open(QIODevice::ReadOnly))
        return -1;
    return int(journal.readAll().count('\n'));
}

// Temporary files in the target folder (the program's are named "Upd....tmp").
int temporaryFiles(const QString &target)
{
    return int(QDir(target).entryList({QStringLiteral("Upd*.tmp")}, QDir::Files | QDir::Hidden).size());
}

// The small new files (in "many/") already in place.
int smallFilesInPlace(const QString &target)
{
    int count = 0;
    for (int d = 0; d < 7; ++d)
        count += int(QDir(target + QStringLiteral("/many/d%1").arg(d)).entryList(QDir::Files).size());
    return count;
}

// True when the file at `name` is no longer its old version: its new version is in place, or
// (all or nothing) the old one has been set aside.
bool leftOldVersion(const QString &target, const QString &name, const QByteArray &old)
{
    QFile file(target + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    return file.readAll() != old;
}

class KillTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_program = m_root.filePath(QStringLiteral("program"));
        QDir().mkpath(m_program);
        ASSERT_TRUE(QFile::copy(kProgramDir + QStringLiteral("/update"), m_program + QStringLiteral("/update")));
        m_target = m_root.filePath(QStringLiteral("target"));
        m_package = m_root.filePath(QStringLiteral("pkg.upd"));
        m_repair = m_root.filePath(QStringLiteral("repair.upd"));
        std::tie(m_old, m_new) = trees();
        writeTree(m_root.filePath(QStringLiteral("v1")), m_old);
        writeTree(m_root.filePath(QStringLiteral("v2")), m_new);
        PackageBuilder builder;
        builder.addSection({m_root.filePath(QStringLiteral("v1")), m_root.filePath(QStringLiteral("v2")), "1", "2"});
        QFile file(m_package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(builder.build(GetParam(), false));
        file.close();
        // The run after a kill applies a package without records: it only repairs.
        ASSERT_TRUE(test::TestPackage().section("2", "2").writeTo(m_repair));
    }

    std::unique_ptr<QProcess> start(const QString &package)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(m_program + QStringLiteral("/update"), {package, m_target});
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    int runToEnd(const QString &package)
    {
        auto process = start(package);
        if (!process->waitForFinished(60000)) {
            process->kill();
            process->waitForFinished();
            ADD_FAILURE() << "update did not end";
        }
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    }

    // Runs the package and kills it once `due` says so (it is asked about every 3 ms); notes
    // every journal length seen, for a run that is not killed.
    struct Kill {
        bool killed = false;
        std::set<int> seen;
    };
    Kill runAndKillWhen(const std::function<bool()> &due)
    {
        auto process = start(m_package);
        Kill kill;
        const QDeadlineTimer deadline(60s);
        while (!deadline.hasExpired()) {
            const int now = journalSteps(m_target);
            if (now > 0)
                kill.seen.insert(now);
            if (due && due()) {
                process->kill(); // SIGKILL
                process->waitForFinished();
                kill.killed = process->exitStatus() == QProcess::CrashExit;
                return kill;
            }
            if (process->state() == QProcess::NotRunning)
                return kill;
            process->waitForFinished(3); // polling until the chosen moment
        }
        process->kill();
        process->waitForFinished();
        return kill;
    }
    Kill runAndKillAt(int steps)
    {
        return runAndKillWhen([&] { return journalSteps(m_target) >= steps; });
    }

    // After a kill: runs the program once more and checks the folder; `what` names the moment.
    void repairAndCheck(const Kill &kill, const std::string &what)
    {
        // Killed before its commit the package is rolled back; past it, it stands.
        const QByteArray journal = readFile(m_target + QLatin1Char('/') + kUpdateJournalName);
        const std::vector<JournalEntry> entries = ParseJournal(journal).entries;
        const bool committed =
            !kill.killed || journal.isEmpty() ||
            std::any_of(entries.begin(), entries.end(), [](const JournalEntry &e) { return e.step == JournalStep::Committed; });
        ASSERT_EQ(runToEnd(m_repair), 0) << what;
        const Files now = snapshotTree(m_target);
        EXPECT_TRUE(strays(now).isEmpty()) << what << ": " << strays(now).join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(hasInterruptedUpdate(m_target)) << what;
        Files files = filesOf(now);
        files.remove(QStringLiteral("repair.log"));
        files.remove(QStringLiteral("pkg.log"));
        if (GetParam()) {
            const Files &expected = committed ? m_new : m_old;
            EXPECT_TRUE(files == expected) << what << ": " << differingNames(files, expected).toStdString();
            return;
        }
        QStringList torn;
        QSet<QString> names(m_old.keyBegin(), m_old.keyEnd());
        names.unite(QSet<QString>(m_new.keyBegin(), m_new.keyEnd()));
        for (const QString &name : names) {
            const bool asOld = m_old.contains(name) ? files.value(name) == m_old[name] && files.contains(name)
                                                    : !files.contains(name);
            const bool asNew = m_new.contains(name) ? files.value(name) == m_new[name] && files.contains(name)
                                                    : !files.contains(name);
            if (!asOld && !asNew)
                torn.append(name);
        }
        EXPECT_TRUE(torn.isEmpty()) << what << ": " << torn.join(QLatin1Char(' ')).toStdString();
    }

    // Every file and folder that is neither in the old nor in the new tree.
    QStringList strays(const Files &now) const
    {
        QStringList found;
        for (auto it = now.begin(); it != now.end(); ++it) {
            if (it.key() == QLatin1String("repair.log"))
                continue;
            if (!m_old.contains(it.key()) && !m_new.contains(it.key()) && it.value() != "<dir>")
                found.append(it.key());
        }
        return found;
    }

    QTemporaryDir m_root;
    QString m_program;
    QString m_target;
    QString m_package;
    QString m_repair;
    Files m_old;
    Files m_new;
};

TEST_P(KillTest, NoKillLeavesTheFolderOtherThanOldOrNewAfterTheNextRun)
{
    const bool allOrNothing = GetParam();
    // One run to its end shows the journal lengths it passes; the kills spread over them.
    writeTree(m_target, m_old);
    const Kill whole = runAndKillWhen(nullptr);
    const std::vector<int> lengths(whole.seen.begin(), whole.seen.end());
    ASSERT_GT(lengths.size(), size_t(kMoments)) << "the journal reports too few steps to spread the kills over";
    ASSERT_EQ(filesOf(snapshotTree(m_target)).remove(QStringLiteral("pkg.log")), 1);

    int killed = 0;
    for (int moment = 0; moment < kMoments; ++moment) {
        const int steps = lengths[size_t(moment) * (lengths.size() - 1) / kMoments];
        writeTree(m_target, m_old);
        const Kill kill = runAndKillAt(steps);
        if (kill.killed)
            ++killed;
        repairAndCheck(kill, "moment " + std::to_string(moment) + " at step " + std::to_string(steps));
    }
    EXPECT_GE(killed, kMoments - 2) << "most moments must catch the program at work";

    if (allOrNothing) {
        // The repaired folder takes the package as if nothing had happened.
        writeTree(m_target, m_old);
        runAndKillAt(lengths[lengths.size() / 2]);
        ASSERT_EQ(runToEnd(m_package), 0);
        Files files = filesOf(snapshotTree(m_target));
        files.remove(QStringLiteral("pkg.log"));
        EXPECT_TRUE(files == m_new) << differingNames(files, m_new).toStdString();
        // No language file beside the program: the note is the built-in German text.
        EXPECT_TRUE(readFile(m_target + QStringLiteral("/pkg.log")).contains("wurde unterbrochen"));
    }
}

// Kills inside a group of new files, found by what the folder shows rather than by the journal:
// while the group's files are written (before any is durable or has its name), and as soon as
// the first of the small files has taken its name (the group durable, its renames under way).
TEST_P(KillTest, AKillInsideAGroupOfNewFilesLeavesOnlyWholeFiles)
{
    struct Moment {
        const char *name;
        std::function<bool(const QString &target)> due;
    };
    const Moment moments[] = {
        {"while a group is written", [](const QString &target) { return temporaryFiles(target) >= 20; }},
        {"while a group takes its names", [](const QString &target) { return smallFilesInPlace(target) > 0; }},
    };
    constexpr int kRuns = 3;
    for (const Moment &moment : moments) {
        int killed = 0;
        for (int run = 0; run < kRuns; ++run) {
            writeTree(m_target, m_old);
            const Kill kill = runAndKillWhen([&] { return moment.due(m_target); });
            if (kill.killed)
                ++killed;
            repairAndCheck(kill, std::string(moment.name) + ", run " + std::to_string(run));
        }
        EXPECT_EQ(killed, kRuns) << moment.name << ": the program must be caught at work";
    }
}

// Kills inside the group that holds the small replaced and changed files (with the package's other
// new versions), found by what the folder shows: while the replaced files are written, and as
// soon as the first replaced, the first changed and the first larger replaced file has left its
// old version (the group durable, its renames under way, more renames to come).
TEST_P(KillTest, AKillInsideAGroupOfReplacedOrChangedFilesLeavesEveryFileOldOrNew)
{
    const QString firstReplaced = QStringLiteral("blk/d0/r0.dat");
    const QString firstChanged = QStringLiteral("chg/c0.bin");
    const QString largerReplaced = QStringLiteral("data/blob0.dat");
    struct Moment {
        std::string name;
        std::function<bool(const QString &target)> due;
    };
    const std::vector<Moment> moments = {
        {"while replaced files are written", [](const QString &target) { return temporaryFiles(target) >= 100; }},
        {"as the first replaced file leaves its old version",
         [&](const QString &target) { return leftOldVersion(target, firstReplaced, m_old[firstReplaced]); }},
        {"as the first changed file leaves its old version",
         [&](const QString &target) { return leftOldVersion(target, firstChanged, m_old[firstChanged]); }},
        {"as a larger replaced file leaves its old version",
         [&](const QString &target) { return leftOldVersion(target, largerReplaced, m_old[largerReplaced]); }},
    };
    constexpr int kRuns = 2;
    for (const Moment &moment : moments) {
        int killed = 0;
        for (int run = 0; run < kRuns; ++run) {
            writeTree(m_target, m_old);
            const Kill kill = runAndKillWhen([&] { return moment.due(m_target); });
            if (kill.killed)
                ++killed;
            repairAndCheck(kill, moment.name + ", run " + std::to_string(run));
        }
        EXPECT_EQ(killed, kRuns) << moment.name << ": the program must be caught at work";
    }
}

// A chain of three packages applied record by record (as updpack makes them by default), killed
// inside each of its packages and then run until it reports done: the program is started once,
// the stored number is the last package's and the folder is the chain's end state.
class ChainKillTest : public ::testing::Test {
protected:
    static constexpr int kPackages = 3;

    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        const QString program = m_root.filePath(QStringLiteral("program"));
        QDir().mkpath(program);
        ASSERT_TRUE(QFile::copy(kProgramDir + QStringLiteral("/update"), program + QStringLiteral("/update")));
        m_update = program + QStringLiteral("/update");
        // The program the chain starts at its end notes each start.
        m_started = program + QStringLiteral("/started");
        m_script = program + QStringLiteral("/run.sh");
        ASSERT_TRUE(writeFile(m_script, "#!/bin/sh\necho started >> started\n"));
        QFile::setPermissions(m_script, QFile::permissions(m_script) | QFileDevice::ExeOwner);
        m_target = m_root.filePath(QStringLiteral("target"));
        m_packages = m_root.filePath(QStringLiteral("packages"));
        QDir().mkpath(m_packages);
        // Version n + 1 changes each text file a little (difference records), replaces the
        // noise files and adds a file of its own.
        for (int version = 0; version <= kPackages; ++version) {
            Files tree;
            for (int i = 0; i < 6; ++i) {
                QByteArray text = textLike(16 * 1024, quint32(i));
                for (int v = 1; v <= version; ++v)
                    text.replace(500 * v + 40 * i, 12, "version " + QByteArray::number(v) + "!!!");
                tree[QStringLiteral("lib/text%1.txt").arg(i)] = text;
            }
            for (int i = 0; i < 4; ++i)
                tree[QStringLiteral("data/noise%1.bin").arg(i)] = noise(8 * 1024, quint32(1000 * version + i));
            for (int v = 1; v <= version; ++v)
                tree[QStringLiteral("added%1.txt").arg(v)] = textLike(2048, quint32(50 + v));
            m_versions.push_back(tree);
            writeTree(m_root.filePath(QStringLiteral("v%1").arg(version)), tree);
        }
        for (int n = 1; n <= kPackages; ++n) {
            PackageBuilder builder;
            builder.addSection({m_root.filePath(QStringLiteral("v%1").arg(n - 1)),
                                m_root.filePath(QStringLiteral("v%1").arg(n)), QByteArray::number(n - 1),
                                QByteArray::number(n)});
            ASSERT_TRUE(writeFile(packageName(n), builder.build(false, false)));
        }
    }

    QString packageName(int n) const { return m_packages + QStringLiteral("/c%1.upd").arg(n, 3, 10, QLatin1Char('0')); }
    QString storedNumber() const
    {
        return RegistryStore(m_root.filePath(QStringLiteral("config/tavrin/update-registry.txt")))
            .readString(kKey);
    }

    std::unique_ptr<QProcess> start()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(m_update, {m_packages + QStringLiteral("/c???.upd"), m_target, kKey, m_script});
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    // The package the journal names and how many lines it holds (-1: no journal).
    std::pair<QString, int> journalState() const
    {
        const QByteArray journal = readFile(m_target + QLatin1Char('/') + kUpdateJournalName);
        if (journal.isEmpty())
            return {QString(), -1};
        try {
            return {ParseJournal(journal).packageName, int(journal.count('\n'))};
        } catch (const JournalError &) {
            return {QString(), -1};
        }
    }

    // Runs the chain, noting for each package the longest journal seen, or killing the program
    // once the journal of package `n` holds `lines` lines. True when it was killed.
    bool run(int n, int lines, std::map<QString, int> *seen)
    {
        auto process = start();
        const QString name = QFileInfo(packageName(n)).fileName();
        const QDeadlineTimer deadline(60s);
        while (!deadline.hasExpired()) {
            const auto [package, length] = journalState();
            if (seen && length > 0)
                (*seen)[package] = std::max((*seen)[package], length);
            if (!seen && package == name && length >= lines) {
                process->kill(); // SIGKILL
                process->waitForFinished();
                return process->exitStatus() == QProcess::CrashExit;
            }
            if (process->state() == QProcess::NotRunning)
                return false;
            process->waitForFinished(3); // polling until the chosen moment
        }
        process->kill();
        process->waitForFinished();
        ADD_FAILURE() << "the chain did not end";
        return false;
    }

    // Starts of the program so far; waits for the first one when `expectOne`.
    int starts(bool expectOne) const
    {
        const QDeadlineTimer deadline(10s);
        while (expectOne && !QFileInfo::exists(m_started) && !deadline.hasExpired())
            QThread::msleep(20); // polling for the detached program's note
        return int(readFile(m_started).count('\n'));
    }

    void reset()
    {
        writeTree(m_target, m_versions.front());
        QFile::remove(m_started);
        QFile::remove(m_root.filePath(QStringLiteral("config/tavrin/update-registry.txt")));
    }

    const QString kKey = QStringLiteral("Software\\Tavrin\\KillChain\\Last");
    QTemporaryDir m_root;
    QString m_update;
    QString m_started;
    QString m_script;
    QString m_target;
    QString m_packages;
    std::vector<Files> m_versions;
};

TEST_F(ChainKillTest, AChainKilledInsideAnyOfItsPackagesFinishesOnTheNextRuns)
{
    // One run to its end shows how long each package's journal grows.
    reset();
    std::map<QString, int> longest;
    ASSERT_FALSE(run(1, 0, &longest));
    ASSERT_EQ(starts(true), 1);
    ASSERT_EQ(storedNumber(), QStringLiteral("003"));
    ASSERT_EQ(int(longest.size()), kPackages);

    int killed = 0;
    int lateKills = 0;
    for (int n = 1; n <= kPackages; ++n) {
        const int length = longest[QFileInfo(packageName(n)).fileName()];
        for (const int lines : {2, std::max(2, length / 2), std::max(2, length - 3)}) {
            const std::string what = "package " + std::to_string(n) + " at " + std::to_string(lines) + " lines";
            reset();
            if (run(n, lines, nullptr))
                ++killed;
            if (storedNumber() == QStringLiteral("003") && starts(false) == 0) {
                // Killed once the last package stood: nothing newer is left to apply, and the
                // next run says so (after it repaired the folder) instead of starting the program.
                ++lateKills;
                continue;
            }
            // Runs until the chain reports done (the program started); every run either
            // finishes it or ends with a failure, and none may be left that fails for ever.
            int runs = 0;
            while (starts(false) == 0 && runs < 3) {
                ++runs;
                auto process = start();
                ASSERT_TRUE(process->waitForFinished(60000)) << what;
                EXPECT_EQ(process->exitCode(), 0) << what;
                if (storedNumber() == QStringLiteral("003"))
                    starts(true);
            }
            EXPECT_EQ(starts(true), 1) << what;
            EXPECT_EQ(storedNumber(), QStringLiteral("003")) << what;
            EXPECT_FALSE(hasInterruptedUpdate(m_target)) << what;
            Files files = filesOf(snapshotTree(m_target));
            for (int k = 1; k <= kPackages; ++k)
                files.remove(QStringLiteral("c%1.log").arg(k, 3, 10, QLatin1Char('0')));
            EXPECT_TRUE(files == m_versions.back()) << what << ": " << differingNames(files, m_versions.back()).toStdString();
        }
    }
    EXPECT_GE(killed, 3 * kPackages - 2) << "most moments must catch the program at work";
    EXPECT_LE(lateKills, 1) << "the moments fall inside the packages";
}

INSTANTIATE_TEST_SUITE_P(Packages, KillTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "AllOrNothing" : "RecordByRecord");
                         });

} // namespace
} // namespace tavrin
