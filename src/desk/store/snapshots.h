#pragma once

#include "common/lang/message.h"
#include "desk/store/storeerror.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tavrin {

// A copy of the desk table as it was before a change, in `<data folder>/snapshots/`.
struct SnapshotInfo {
    QString path;
    QDateTime time; // when it was taken (UTC)
    int deskCount = 0;
    // What followed the snapshot: a message key of section "Misc" and its values
    // ("vor dem Löschen von Desktop „%1“" with the desk's name).
    QString labelKey;
    QStringList labelValues;

    // The label in the language in force; a key this version does not know reads as itself.
    Message label() const;
};

// The keeping rule over the times of the snapshots there are: the newest `kKeepNewest`, and the
// newest of each day (local time) of the last `kKeepDays` days, today included. Returns, for
// each time in `times` (any order), whether it is kept.
constexpr int kKeepNewest = 50;
constexpr int kKeepDays = 30;
std::vector<bool> snapshotsToKeep(const std::vector<QDateTime> &times, const QDateTime &now);

// A snapshot begun by SnapshotStore::begin: the table as it was then, held by a read
// transaction, and what the snapshot is labelled with. `write` makes the file: SQLite's online
// backup from that transaction into a temporary file, the label, fsync, rename, folder sync, and
// the keeping rule. It touches nothing of the store that began it, so it may run on any one
// thread (the desk program runs it on a worker so that the window never waits for the disk).
class PendingSnapshot {
public:
    ~PendingSnapshot();
    PendingSnapshot(const PendingSnapshot &) = delete;
    PendingSnapshot &operator=(const PendingSnapshot &) = delete;

    QDateTime time() const;
    // Where the time of a write went, in nanoseconds of wall time (for the benchmark).
    struct Times {
        qint64 copy = 0;       // the backup into the temporary file, its label
        qint64 sync = 0;       // fsync of the file
        qint64 rename = 0;     // rename into place
        qint64 folderSync = 0; // fsync of the folder
        qint64 prune = 0;      // the keeping rule
    };
    // Writes the snapshot's file and returns its path. Throws StoreError (`msssnapwrite`) when it
    // cannot be written; nothing is left behind then. Once only.
    QString write(Times *times = nullptr);

private:
    friend class SnapshotStore;
    struct Data;
    explicit PendingSnapshot(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d;
};

// Whether a snapshot begun on one thread may be written on another (SQLite built thread-safe).
bool snapshotsCanBeWrittenElsewhere();

// The snapshots of one data folder.
//
// A snapshot is a SQLite file holding the table `dbdetails` as it was (SQLite's online backup of
// `dbdetails.db`) and the table `snapshot` with its label and time. It is written under a
// temporary name (`.snapshot-*.tmp`), synced to the disk, renamed into place and the folder
// synced, so a snapshot that is listed is whole. Changes in quick succession share one snapshot:
// none is taken when the newest is younger than `kCoalesceSeconds`. After each snapshot the
// keeping rule removes the ones it no longer keeps. A snapshot is begun (its content fixed) and
// then written, so that the writing can happen elsewhere while the change goes on.
//
// Restore replaces every record of the table with the snapshot's in one transaction with a
// durable commit, so a crash leaves the old table or the new one. Failures throw StoreError with
// a text for the user; a failure changes neither the table nor the snapshots there are.
class SnapshotStore {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int kCoalesceSeconds = 60;

    // `dataFolder` holds `dbdetails.db`; the clock gives the time of snapshots and of the
    // keeping rule (the system's clock unless a test gives its own).
    explicit SnapshotStore(QString dataFolder, Clock clock = {});

    QString folder() const;
    QString databasePath() const;

    // Begins a snapshot of the table unless the newest one (written, or begun and not yet written)
    // is younger than a minute (`force` takes one regardless: restore keeps the present table so
    // that a restore can be undone). What the snapshot will hold is fixed here: a read transaction
    // of a connection of its own keeps the table as it is now, whatever is written to it later.
    // This part is quick (it opens the file and reads its header); the copy and the durable
    // writes are PendingSnapshot::write, which may run on another thread. The keeping rule that
    // follows the write leaves `keep` alone (the snapshot a restore is about to read). Returns
    // nothing when the change shares the newest snapshot. Throws StoreError (`msssnapwrite`) when
    // the table cannot be read.
    std::unique_ptr<PendingSnapshot> begin(const QString &labelKey, const QStringList &labelValues = {},
                                           bool force = false, const QString &keep = {});
    // A snapshot begun at `time` is written or has failed: from now on the files alone decide
    // whether a change shares the newest snapshot.
    void finished(const QDateTime &time);

    // Begins and writes a snapshot on the calling thread. Returns whether one was taken. Throws
    // StoreError (`msssnapwrite`) when it cannot be written; nothing is left behind then.
    bool take(const QString &labelKey, const QStringList &labelValues = {}, bool force = false);

    // The snapshots there are, newest first. Files that cannot be read as snapshots are left out.
    std::vector<SnapshotInfo> list() const;

    // Replaces the desk table with the snapshot's, in one transaction.
    void restore(const SnapshotInfo &snapshot);

    // Removes what an interrupted snapshot or import left: the temporary files of
    // `snapshots/` and `pictures/`. The program calls it once at start.
    void removeLeftovers() const;

    // Removes the snapshots that the keeping rule no longer keeps.
    void prune() const;

private:
    QDateTime now() const;

    QString m_dataFolder;
    Clock m_clock;
    // The time of the newest snapshot begun and not yet written: coalescing counts it as there.
    QDateTime m_pendingTime;
};

// Whether `name` is a temporary file that a snapshot or an import writes before its rename.
bool isStoreTemporaryFile(const QString &name);

// Writes `bytes` under a temporary name beside `path`, syncs it, renames it to `path` and syncs
// the folder. Returns an empty text when done, else the system's reason; nothing is left then.
QString writeDurably(const QString &path, const QByteArray &bytes);
// Syncs a written file (by path) and its folder's entries.
bool syncFile(const QString &path);
void syncFolderOf(const QString &path);

} // namespace tavrin
