#pragma once

#include "common/error/error.h"
#include "updater/engine/targetfolder.h"
#include "updater/engine/updatejournal.h"

#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace tavrin {

// Notes the identity of the temporary file just created at `path` (open as `fd`).
void noteCreated(CreatedFiles &created, const QString &path, int fd);

// A new temporary file in the target folder (journaled), used through its descriptor.
struct TempFile {
    QString path;
    UniqueFd fd;
};

// A file of a group: its new version, written under a temporary name, that is to take its name.
struct GroupedFile {
    QString tempPath;
    QString fullPath;
    // A file bears the name already (a replaced or changed file): the new version is renamed
    // over it, or, with all or nothing, the old one is set aside first.
    bool replaces = false;
    // The new version may take "New_<name>" when it cannot take its name.
    bool newNameAllowed = false;
    // Set while the group is placed: where the old version was set aside (all or nothing).
    QString savedPath;
    bool setAside = false;
    // Called once the file has taken its name (or its New_ name, `placedAs`).
    std::function<void(const QString &placedAs)> onPlaced;
};

// The group of new versions of a package's files written but not yet in place: new files under
// free names, replaced files and files changed by difference. Their temporary names are
// journaled ahead in batches and the group is placed at once: one syncfs for every content, one
// journal step for the whole group (all or nothing: the old versions' set-aside names and the
// new versions' places), the renames in order and one fsync per folder, so that a run of files
// costs a few waits on the disk per group instead of several per file, while a kill or a failure
// loses no more than one group's work.
class NewFileGroup {
public:
    // Files written before the group is made durable and renamed into place: at most this many
    // (or kMaxBytes). Each group costs a few waits on the disk (its syncfs, its journal steps, the
    // fsync of its folders), which on a busy disk take tens of milliseconds each.
    static constexpr size_t kMaxFiles = 4096;
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    // The identities of the temporary files it creates go into `created`.
    NewFileGroup(const TargetFolder &target, UpdateJournal *journal, CreatedFiles *created);
    ~NewFileGroup();
    NewFileGroup(const NewFileGroup &) = delete;
    NewFileGroup &operator=(const NewFileGroup &) = delete;

    // A new file under one of the names journaled ahead. Throws EDifferenceError.
    TempFile createTempFile();
    // A written file of `size` bytes that is to take its name.
    void add(GroupedFile file, qint64 size);
    bool empty() const { return m_files.empty(); }
    // True when the group is to be placed before another file joins it.
    bool full() const;
    // True when a file of the group is to take `fullPath`.
    bool holds(const QString &fullPath) const { return m_names.count(fullPath) != 0; }

    // Makes the group durable and renames its files into place in order; a free name taken
    // meanwhile is never replaced. With `undoable` (all or nothing) every old version is set
    // aside under a journaled temporary name, and the set-asides and places of the whole group
    // are journaled in one durable step before the first rename, so that undoing it (now or in
    // the next run) puts every old version back and removes every new file that got in.
    // `placed` is called for each file that took its name, `failed` for one that did not (its
    // temporary file already gone; `groupFailed` when the whole group failed before any
    // rename). With `stopAtFailure` the temporary files of the rest are removed before `failed`
    // is called, and nothing more is placed.
    void place(bool undoable, bool stopAtFailure,
               const std::function<void(const GroupedFile &file, const QString &placedAs)> &placed,
               const std::function<void(const GroupedFile &file, const Message &reason, bool groupFailed)> &failed);
    // Removes the temporary files not yet in place and forgets the names journaled ahead.
    void discard();

private:
    // A free temporary name journaled ahead (the next batch journaled when none is left).
    QString nextReservedName();

    const TargetFolder &m_target;
    UpdateJournal *m_journal;
    CreatedFiles *m_created;
    std::vector<GroupedFile> m_files;
    std::set<QString> m_names;
    qint64 m_bytes = 0;
    // Temporary names journaled ahead for the group's files, and how many the next reservation
    // takes (it grows, so that a package of few files checks and journals few names).
    std::vector<QString> m_reserved;
    size_t m_nextReservation;
};

} // namespace tavrin
