// Side by side on the same trees, made once on the disk the run works on, each case against its
// floor (`cp -a` of the new tree into the target folder followed by one `sync`):
//   new files: a package adding 100,000 or 20,000 files of 300 bytes to an empty folder;
//   replaced files: 2,000 or 20,000 files of 300 bytes replaced wholly (kind 4 records), or by
//   records that add a file under a name in use (kind 2), or changed by difference (kind 1),
//   each applied to a folder holding the old tree.
// The engine applies durably: every file whole (old or new) after a power loss or a kill, the
// journal able to undo or finish the package. Each iteration starts from a fresh target (empty,
// or a copy of the old tree); making it is not timed.
#include "tools/updpack/packagebuilder.h"
#include "updater/engine/applyupd.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace tavrin;

namespace {

constexpr int kFileSize = 300;
constexpr int kFilesPerFolder = 1000;

// What a case applies: new files into an empty folder, or new versions of the files of an old
// tree.
enum class Case
{
    New,        // kind 2 records into an empty folder
    Replace,    // kind 4 records (the new content unrelated to the old)
    AddOver,    // kind 2 records over the old tree's names
    Difference, // kind 1 records (a few bytes changed)
};

// The work folder lies on the disk of the build (not a tmpfs), where packages are applied.
QTemporaryDir &workDir()
{
    static QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/engine_bench-XXXXXX"));
    if (!dir.isValid())
        qFatal("cannot make a work folder");
    return dir;
}

enum class Content
{
    Text,  // the number of the file in a line of text, padded
    Noise, // random bytes from a seed (a changed file: 24 of them changed)
};

// `files` files of 300 bytes in folders of 1,000, like a program folder with many data files.
void writeTree(const QString &tree, int files, Content kind, quint32 seed, bool changed)
{
    QByteArray content(kFileSize, 'x');
    QRandomGenerator random(seed);
    for (int i = 0; i < files; ++i) {
        const QString folder = tree + QStringLiteral("/d%1").arg(i / kFilesPerFolder, 3, 10, QLatin1Char('0'));
        if (i % kFilesPerFolder == 0)
            QDir().mkpath(folder);
        if (kind == Content::Noise) {
            for (char &c : content)
                c = char(random.bounded(256));
            if (changed)
                content.replace(100, 24, "changed in version 2 ...");
        } else {
            content.fill('x');
            std::snprintf(content.data(), size_t(content.size()), "file %d of the tree\n", i);
        }
        QFile file(folder + QStringLiteral("/f%1.dat").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the tree");
    }
}

struct Work {
    QString oldTree; // empty for new files
    QString newTree;
    QString package;
};

const Work &work(Case what, int files)
{
    static std::map<std::pair<Case, int>, Work> made;
    const auto key = std::make_pair(what, files);
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    const QString base = workDir().filePath(QStringLiteral("case%1-%2").arg(int(what)).arg(files));
    Work w;
    w.newTree = base + QStringLiteral("/new");
    const QString empty = base + QStringLiteral("/empty");
    QDir().mkpath(empty);
    if (what != Case::New)
        w.oldTree = base + QStringLiteral("/old");
    const Content content = what == Case::New ? Content::Text : Content::Noise;
    // A changed file is its old version with a few bytes changed; the others are unrelated.
    writeTree(w.newTree, files, content, what == Case::Difference ? 1 : 2, what == Case::Difference);
    if (!w.oldTree.isEmpty())
        writeTree(w.oldTree, files, content, 1, false);
    PackageBuilder builder;
    const bool fromOld = what == Case::Replace || what == Case::Difference;
    const SectionSummary summary = builder.addSection({fromOld ? w.oldTree : empty, w.newTree, "1", "2"});
    const int records = what == Case::Replace ? summary.replaced
                        : what == Case::Difference ? summary.differences
                                                  : summary.added;
    if (records != files)
        qFatal("the package holds %d records of its case, not %d (%d added, %d replaced, %d differences)", records,
               files, summary.added, summary.replaced, summary.differences);
    w.package = base + QStringLiteral("/package.upd");
    QFile package(w.package);
    if (!package.open(QIODevice::WriteOnly) || package.write(builder.build(false, false)) < 0)
        qFatal("cannot write the package");
    QProcess::execute(QStringLiteral("sync"), {});
    return made.emplace(key, w).first->second;
}

// A target folder holding the old tree (or nothing), on the disk, before the timing goes on.
QString freshTarget(benchmark::State &state, const Work &w)
{
    state.PauseTiming();
    const QString target = workDir().filePath(QStringLiteral("target"));
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    if (!w.oldTree.isEmpty())
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), w.oldTree + QStringLiteral("/."), target});
    QProcess::execute(QStringLiteral("sync"), {});
    state.ResumeTiming();
    return target;
}

void applyPackage(benchmark::State &state, Case what)
{
    const int files = int(state.range(0));
    const Work &w = work(what, files);
    bool failed = false;
    for (auto _ : state) {
        const QString target = freshTarget(state, w);
        UpdaterState updaterState;
        updaterState.setTargetFolder(target);
        UpdateLog log;
        Progress progress;
        UpdateEngine engine(updaterState, log, progress);
        engine.ApplyUpdFile(w.package);
        failed = failed || updaterState.errorFlag;
    }
    if (failed)
        state.SkipWithError("the package did not apply");
    state.counters["files"] = files;
}

void copyTreeAndSync(benchmark::State &state, Case what)
{
    const int files = int(state.range(0));
    const Work &w = work(what, files);
    for (auto _ : state) {
        const QString target = freshTarget(state, w);
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), w.newTree + QStringLiteral("/."), target});
        QProcess::execute(QStringLiteral("sync"), {});
    }
    state.counters["files"] = files;
}

void BM_ApplyNewFiles(benchmark::State &state) { applyPackage(state, Case::New); }
void BM_CopyNewFilesAndSync(benchmark::State &state) { copyTreeAndSync(state, Case::New); }
void BM_ApplyReplacedFiles(benchmark::State &state) { applyPackage(state, Case::Replace); }
void BM_CopyReplacedFilesAndSync(benchmark::State &state) { copyTreeAndSync(state, Case::Replace); }
void BM_ApplyAddedOverOldFiles(benchmark::State &state) { applyPackage(state, Case::AddOver); }
void BM_CopyAddedOverOldFilesAndSync(benchmark::State &state) { copyTreeAndSync(state, Case::AddOver); }
void BM_ApplyChangedFiles(benchmark::State &state) { applyPackage(state, Case::Difference); }
void BM_CopyChangedFilesAndSync(benchmark::State &state) { copyTreeAndSync(state, Case::Difference); }

// Each case right beside its floor.
#define ENGINE_CASE(apply, floor, files)                                                                \
    BENCHMARK(apply)->Arg(files)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();               \
    BENCHMARK(floor)->Arg(files)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime()

ENGINE_CASE(BM_ApplyNewFiles, BM_CopyNewFilesAndSync, 100'000);
ENGINE_CASE(BM_ApplyNewFiles, BM_CopyNewFilesAndSync, 20'000);
ENGINE_CASE(BM_ApplyReplacedFiles, BM_CopyReplacedFilesAndSync, 2'000);
ENGINE_CASE(BM_ApplyReplacedFiles, BM_CopyReplacedFilesAndSync, 20'000);
ENGINE_CASE(BM_ApplyAddedOverOldFiles, BM_CopyAddedOverOldFilesAndSync, 2'000);
ENGINE_CASE(BM_ApplyAddedOverOldFiles, BM_CopyAddedOverOldFilesAndSync, 20'000);
ENGINE_CASE(BM_ApplyChangedFiles, BM_CopyChangedFilesAndSync, 2'000);
ENGINE_CASE(BM_ApplyChangedFiles, BM_CopyChangedFilesAndSync, 20'000);

} // namespace
