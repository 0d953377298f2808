// The desk table with 1,000 desks: open, a walk over all desks (as the desk menus are built),
// Locate, and the post of all 96 positions that follows every icon release.

#include "desk/store/desktable.h"
#include "desk/store/snapshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

using namespace tavrin;

namespace {

constexpr int kDesks = 1000;

QString deskName(int i)
{
    return QStringLiteral("Desk %1").arg(i);
}

// A data folder with 1,000 full desks, made once.
const QString &dataFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString path = dir.filePath("data");
        DeskTable table;
        table.open(path);
        for (int i = 0; i < kDesks; ++i) {
            table.insert();
            table.setField("desktop", deskName(i));
            table.setField("color", "clteal");
            table.setField("labelcolor", "clwhite");
            table.setField("bildstretch", "true");
            for (int slot = 1; slot <= kSlotCount; ++slot) {
                table.setSlotField(SlotFamily::Visible, slot, slot <= 24 ? "true" : "false");
                table.setSlotField(SlotFamily::Path, slot,
                                   QStringLiteral("/usr/share/applications/program%1.desktop").arg(slot));
                table.setSlotIntField(SlotFamily::Left, slot, 40 + 80 * (slot % 12));
                table.setSlotIntField(SlotFamily::Top, slot, 40 + 90 * (slot / 12));
                table.setSlotField(SlotFamily::LabelCapt, slot, QStringLiteral("Program %1").arg(slot));
            }
            table.post();
        }
        return path;
    }();
    return folder;
}

void BM_Open(benchmark::State &state)
{
    const QString folder = dataFolder();
    for (auto _ : state) {
        DeskTable table;
        table.open(folder);
        benchmark::DoNotOptimize(table.recordCount());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_FirstNextAllDesks(benchmark::State &state)
{
    DeskTable table;
    table.open(dataFolder());
    for (auto _ : state) {
        ControlsDisabled quiet(table);
        int count = 0;
        for (table.first(); !table.eof(); table.next()) {
            benchmark::DoNotOptimize(table.field("desktop"));
            ++count;
        }
        if (count != kDesks)
            state.SkipWithError("wrong desk count");
    }
    state.SetItemsProcessed(state.iterations() * kDesks);
}
BENCHMARK(BM_FirstNextAllDesks)->Unit(benchmark::kMillisecond);

void BM_Locate(benchmark::State &state)
{
    DeskTable table;
    table.open(dataFolder());
    int i = 0;
    for (auto _ : state) {
        // Names in other letter case, spread over the whole table.
        if (!table.locate(deskName((i += 337) % kDesks).toUpper()))
            state.SkipWithError("not found");
    }
}
BENCHMARK(BM_Locate)->Unit(benchmark::kMicrosecond);

// The icon-release path: write all 96 positions and post (one durable transaction).
void BM_PostPositions(benchmark::State &state)
{
    DeskTable table;
    table.open(dataFolder());
    table.locate(deskName(500));
    int shift = 0;
    for (auto _ : state) {
        ++shift;
        table.edit();
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            table.setSlotIntField(SlotFamily::Left, slot, 40 + 80 * (slot % 12) + shift % 2);
            table.setSlotIntField(SlotFamily::Top, slot, 40 + 90 * (slot / 12));
        }
        table.post();
    }
}
BENCHMARK(BM_PostPositions)->Unit(benchmark::kMicrosecond);

// The same when no icon moved: nothing changed, nothing is written.
void BM_PostUnchangedPositions(benchmark::State &state)
{
    DeskTable table;
    table.open(dataFolder());
    table.locate(deskName(500));
    for (auto _ : state) {
        table.edit();
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            table.setSlotIntField(SlotFamily::Left, slot, table.slotIntField(SlotFamily::Left, slot));
            table.setSlotIntField(SlotFamily::Top, slot, table.slotIntField(SlotFamily::Top, slot));
        }
        table.post();
    }
}
BENCHMARK(BM_PostUnchangedPositions)->Unit(benchmark::kMicrosecond);

} // namespace

// A snapshot of the 1,000 desks, as taken before a destructive change, in its two parts: what the
// window's thread waits for (begin: the table fixed by a read transaction of a connection of its
// own), and the whole snapshot (begin, then the write that the desk program does on its writer
// thread: online backup into a new file, its label, fsync, rename, folder sync, and the keeping
// rule over the snapshots there are). The counters give the write's phases (ms of wall time per
// snapshot).
void BM_SnapshotWindowWait1000(benchmark::State &state)
{
    const QString folder = dataFolder();
    SnapshotStore store(folder);
    for (auto _ : state) {
        std::unique_ptr<PendingSnapshot> pending =
            store.begin(QStringLiteral("msssnapdelete"), {QStringLiteral("Desk 1")}, true);
        benchmark::DoNotOptimize(pending.get());
        state.PauseTiming();
        pending->write();
        store.finished(pending->time());
        pending.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SnapshotWindowWait1000)->Unit(benchmark::kMillisecond);

void BM_Snapshot1000(benchmark::State &state)
{
    const QString folder = dataFolder();
    SnapshotStore store(folder);
    PendingSnapshot::Times times;
    for (auto _ : state) {
        std::unique_ptr<PendingSnapshot> pending =
            store.begin(QStringLiteral("msssnapdelete"), {QStringLiteral("Desk 1")}, true);
        benchmark::DoNotOptimize(pending->write(&times));
        store.finished(pending->time());
    }
    const double perSnapshotMs = 1e-6 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["copy_ms"] = double(times.copy) * perSnapshotMs;
    state.counters["fsync_ms"] = double(times.sync) * perSnapshotMs;
    state.counters["rename_ms"] = double(times.rename) * perSnapshotMs;
    state.counters["dirsync_ms"] = double(times.folderSync) * perSnapshotMs;
    state.counters["prune_ms"] = double(times.prune) * perSnapshotMs;
    state.counters["bytes"] = double(QFileInfo(QDir(folder).filePath("dbdetails.db")).size());
}
BENCHMARK(BM_Snapshot1000)->Unit(benchmark::kMillisecond);

// The floor: the same bytes copied as a plain file, synced and renamed.
void BM_CopyAndSyncTable1000(benchmark::State &state)
{
    const QString folder = dataFolder();
    const QString source = QDir(folder).filePath("dbdetails.db");
    const QString temporary = QDir(folder).filePath("copy.tmp");
    const QString target = QDir(folder).filePath("copy.db");
    for (auto _ : state) {
        QFile::remove(temporary);
        QFile::copy(source, temporary);
        const int fd = ::open(QFile::encodeName(temporary).constData(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
        QFile::remove(target);
        QFile::rename(temporary, target);
        syncFolderOf(target);
    }
}
BENCHMARK(BM_CopyAndSyncTable1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
