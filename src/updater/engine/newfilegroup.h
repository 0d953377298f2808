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

// The group of new files of a package written but not yet in place. Their temporary names are
// journaled ahead in batches and the group is placed at once: one syncfs for every content, one
// journal step for the whole group (all or nothing), the renames in order and one fsync per
// folder, so that a run of new files costs a few waits on the disk per group instead of several
// per file, while a kill or a failure loses no more than one group's work.
class NewFileGroup {
public:
    // The identities of the temporary files it creates go into `created`.
    NewFileGroup(const TargetFolder &target, UpdateJournal *journal, CreatedFiles *created);
    ~NewFileGroup();
    NewFileGroup(const NewFileGroup &) = delete;
    NewFileGroup &operator=(const NewFileGroup &) = delete;

    // A new file under one of the names journaled ahead. Throws EDifferenceError.
    TempFile createTempFile();
    // A written file of `size` bytes at `tempPath` that is to become `fullPath`.
    void add(const QString &tempPath, const QString &fullPath, qint64 size);
    bool empty() const { return m_files.empty(); }
    // True when the group is to be placed before another file joins it.
    bool full() const;
    // True when a file of the group is to take `fullPath`.
    bool holds(const QString &fullPath) const { return m_names.count(fullPath) != 0; }

    // Makes the group durable and renames its files into place in order; a name taken meanwhile
    // is never replaced. With `journalPlacement` (all or nothing) the group is journaled as put in
    // place before the first rename. `placed` is called for each file that took its name,
    // `failed` for one that did not (its temporary file already gone; `groupFailed` when the
    // whole group failed before any rename). With `stopAtFailure` the temporary files of the
    // rest are removed before `failed` is called, and nothing more is placed.
    void place(bool journalPlacement, bool stopAtFailure, const std::function<void(const QString &fullPath)> &placed,
               const std::function<void(const QString &fullPath, const Message &reason, bool groupFailed)> &failed);
    // Removes the temporary files not yet in place and forgets the names journaled ahead.
    void discard();

private:
    struct File {
        QString tempPath;
        QString fullPath;
    };
    const TargetFolder &m_target;
    UpdateJournal *m_journal;
    CreatedFiles *m_created;
    std::vector<File> m_files;
    std::set<QString> m_names;
    qint64 m_bytes = 0;
    // Temporary names journaled ahead for the group's new files, and how many the next
    // reservation takes (it grows, so that a package of few files checks and journals few names).
    std::vector<QString> m_reserved;
    size_t m_nextReservation;
};

} // namespace tavrin
