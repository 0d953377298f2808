#pragma once

#include "common/lang/message.h"
#include "desk/store/storeerror.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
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

// The snapshots of one data folder.
//
// A snapshot is a SQLite file holding the table `dbdetails` as it was (SQLite's online backup of
// `dbdetails.db`) and the table `snapshot` with its label and time. It is written under a
// temporary name (`.snapshot-*.tmp`), synced to the disk, renamed into place and the folder
// synced, so a snapshot that is listed is whole. Changes in quick succession share one snapshot:
// none is taken when the newest is younger than `kCoalesceSeconds`. After each snapshot the
// keeping rule removes the ones it no longer keeps.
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

    // Takes a snapshot of the table unless the newest one is younger than a minute (`force`
    // takes one regardless: restore keeps the present table so that a restore can be undone).
    // Returns whether one was taken. Throws StoreError (`msssnapwrite`) when it cannot be written;
    // nothing is left behind then.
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
