// Side by side on the same tree, made once on the disk the run works on:
//   the engine applying a package that adds 100,000 files of 300 bytes to an empty folder
//   (durable: every file whole or absent after a power loss), and
//   `cp -a` of the same tree followed by one `sync` (the floor).
// Each iteration starts from an empty target; removing the previous one is not timed.
#include "tools/updpack/packagebuilder.h"
#include "updater/engine/applyupd.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace tavrin;

namespace {

constexpr int kFiles = 100'000;
constexpr int kFileSize = 300;

// The work folder lies on the disk of the build (not a tmpfs), where packages are applied.
struct Work {
    std::unique_ptr<QTemporaryDir> dir;
    QString tree;
    QString package;
};

const Work &work()
{
    static const Work made = [] {
        Work w;
        w.dir = std::make_unique<QTemporaryDir>(QDir::currentPath() + QStringLiteral("/engine_bench-XXXXXX"));
        if (!w.dir->isValid())
            qFatal("cannot make a work folder");
        w.tree = w.dir->filePath(QStringLiteral("tree"));
        const QString empty = w.dir->filePath(QStringLiteral("empty"));
        QDir().mkpath(empty);
        QByteArray content(kFileSize, 'x');
        for (int i = 0; i < kFiles; ++i) {
            // 100 folders of 1,000 files, like a program folder with many data files.
            const QString folder = w.tree + QStringLiteral("/d%1").arg(i / 1000, 3, 10, QLatin1Char('0'));
            if (i % 1000 == 0)
                QDir().mkpath(folder);
            std::snprintf(content.data(), size_t(content.size()), "file %d of the tree\n", i);
            QFile file(folder + QStringLiteral("/f%1.dat").arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                qFatal("cannot write the tree");
        }
        PackageBuilder builder;
        builder.addSection({empty, w.tree, "1", "2"});
        w.package = w.dir->filePath(QStringLiteral("many.upd"));
        QFile package(w.package);
        if (!package.open(QIODevice::WriteOnly) || package.write(builder.build(false, false)) < 0)
            qFatal("cannot write the package");
        QProcess::execute(QStringLiteral("sync"), {});
        return w;
    }();
    return made;
}

QString freshTarget(benchmark::State &state)
{
    state.PauseTiming();
    const QString target = work().dir->filePath(QStringLiteral("target"));
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QProcess::execute(QStringLiteral("sync"), {});
    state.ResumeTiming();
    return target;
}

void BM_Apply100kSmallFiles(benchmark::State &state)
{
    const Work &w = work();
    bool failed = false;
    for (auto _ : state) {
        const QString target = freshTarget(state);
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
    state.counters["files"] = kFiles;
}

void BM_CopyTreeAndSync100kSmallFiles(benchmark::State &state)
{
    const Work &w = work();
    for (auto _ : state) {
        const QString target = freshTarget(state);
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), w.tree + QStringLiteral("/."), target});
        QProcess::execute(QStringLiteral("sync"), {});
    }
    state.counters["files"] = kFiles;
}

BENCHMARK(BM_Apply100kSmallFiles)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CopyTreeAndSync100kSmallFiles)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
