#pragma once

#include "updater/engine/newfilegroup.h"
#include "updater/engine/progress.h"
#include "updater/engine/targetfolder.h"
#include "updater/engine/updatejournal.h"
#include "updater/engine/updatelog.h"
#include "updater/engine/updaterstate.h"
#include "updater/package/differences.h"
#include "updater/package/temporaryfilestream.h"
#include "updater/package/updfile.h"

#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFile;
class QIODevice;

namespace tavrin {

class TTemporaryFileStream;
class UpdateJournal;

// One change made while an all-or-nothing package is applied: a created folder, a file that now
// lies at CreatedPath, and/or the temporary name under which the previous file was kept.
struct TUndoUpdateInfo {
    QString CreatedPath;
    QString SavedFile;
};
using UndoList = std::vector<TUndoUpdateInfo>;

// The version labels of the section a record belongs to.
struct SectionVersions {
    QString from;
    QString to;
};

// What becomes of a file that a record deletes or replaces.
enum class OldFileFate
{
    Delete,  // the record removes the file
    Replace, // a new version is renamed over it right afterwards
};

// Whether a new version that cannot take its name may take "New_<name>" instead (when the
// package's new-name flag is set).
enum class NewNameFallback
{
    None,
    Allowed,
};

// When a new file takes its name.
enum class Placement
{
    Now,     // at once, made durable on its own (a name held by a folder, a record naming a file of
             // the group, a kind-4 record whose file is missing)
    Grouped, // with the group it joins (a free name, or a file's new version)
};

// Applies Upd packages to the target folder of the program-wide state, logging every outcome.
class UpdateEngine {
public:
    UpdateEngine(UpdaterState &state, UpdateLog &log, Progress &progress);

    // Called at the end of every ApplyUpdFile with the package path: the batch driver saves the
    // log files, the assistant moves to its next page.
    void setFinishedHandler(std::function<void(const QString &updPath)> handler)
    {
        m_finished = std::move(handler);
    }
    // Asked before a package is read, with a private copy of its bytes (a file without a name in
    // the target folder, positioned at its start) that is what gets applied afterwards, so that
    // nobody can change the package between the check and its use. A text means the package must
    // not be applied and becomes the reason logged for it.
    using PackageCheck = std::function<std::optional<Message>(const QString &updPath, QIODevice &package)>;
    void setPackageCheck(PackageCheck check) { m_packageCheck = std::move(check); }
    // Called once a package is known to stand (its journal says so durably) and before the
    // journal goes: the chain stores the package's number here, so that a kill afterwards
    // never makes the chain apply the package again.
    void setCommittedHandler(std::function<void(const QString &updPath)> handler)
    {
        m_committed = std::move(handler);
    }
    // Called with true before and false after a package is applied (busy cursor, disabled buttons).
    void setBusyHandler(std::function<void(bool busy)> handler) { m_busy = std::move(handler); }

    // Puts the target folder right after a package that was interrupted (its journal is there):
    // rolled back, or finished where it had committed. What was done goes into the log of the
    // next package applied. Throws JournalError, changing nothing, for a journal that cannot be
    // trusted.
    RecoveryOutcome RepairInterruptedPackage();

    // Applies one package. Package-level failures end up in the log and the error flag; other
    // exceptions pass on after the finishing steps.
    void ApplyUpdFile(const QString &fileName);
    // Reads and applies the package; throws EUpdateFileError when it cannot be applied.
    void ProcessUpdFile(const QString &fileName);

private:
    // The record operations below work on the target folder of the package in progress and
    // exist only while ProcessUpdFile runs.
    // Grouped, the new version is written and waits for flushPendingAdds; otherwise it is made
    // durable and put in place at once (placeNewVersion).
    void UpdateByDifference(const QString &fullPath, const FileRecord &record, const PayloadExtent &extent,
                            const SectionVersions &versions, QIODevice &content, UndoList *undo,
                            Placement placement);
    // Writes a new file from the record's content (of `kind`: added, or replacing the file).
    // Placed now, it is made durable on its own and renamed over whatever bears its name (after
    // SaveOrDeleteOld has dealt with that); grouped, it waits for flushPendingAdds, replacing the
    // file that bears its name (`replacesFile`) when it takes that name.
    void AddFile(const QString &fullPath, const FileRecord &record, QIODevice &content, UndoList *undo,
                 Placement placement, FileKind kind, bool replacesFile);
    void RemoveObsoleteFile(const QString &fullPath, UndoList *undo);
    void SaveOrDeleteOld(const QString &path, UndoList *undo, OldFileFate fate);
    // A free temporary name in the target folder (journaled), the file itself not kept.
    QString MakeTempName();
    void ForceFoldersUndoable(const QString &folder, UndoList *undo);
    void UndoChanges(const UndoList &undo);
    void ReportProgress(qint64 delta);
    // Sets the execute bits of an existing file to those of `mode` (a kind-5 record).
    void SetExecutableBits(const QString &fullPath, quint32 mode, UndoList *undo);
    // Puts a copy of the file with the permission bits `mode` in its place (through
    // placeNewVersion), leaving the file itself, under its other names, as it is.
    void replaceByOwnCopy(const QString &fullPath, const struct stat &info, mode_t mode, UndoList *undo);

    // A new temporary file in the target folder (journaled), used through its descriptor.
    TempFile createTempFile();
    // A temporary stream in the target folder whose name is journaled before it is created.
    std::unique_ptr<TTemporaryFileStream> journaledTempStream();
    // Puts a finished new version (at tempPath) in place of fullPath: what bears the name is set
    // aside (all or nothing) or replaced by the rename in one step, the rename journaled (all or
    // nothing) and made durable. Throws EDifferenceError, the temporary file removed, when the
    // version takes no name.
    void placeNewVersion(const QString &tempPath, const QString &fullPath, UndoList *undo,
                         NewNameFallback fallback);
    // Places the group of files written so far: before any record that does not join it (and, in
    // an ordinary package, before a failed record is logged), when the group is full and at the
    // end of the package. With all or nothing (`undo`), a file
    // that cannot be placed ends the package: what was done is undone and EUpdateFileError
    // thrown; otherwise it is logged as skipped.
    void flushPendingAdds(UndoList *undo);
    // Removes a file or folder set aside once it is no longer needed.
    void removeSaved(const QString &saved);
    // The permission bits of a regular file of the target (never followed through a link).
    std::optional<mode_t> permissionBits(const QString &fullPath) const;
    void applyContent(QIODevice &content, qint64 contentSize, const QString &fileName, UndoList *undo);
    void processRecord(const FileRecord &record, const PayloadExtent &extent, const SectionVersions &versions,
                       QIODevice &content, UndoList *undo);
    void finishApplying(const QString &fileName);
    void applyJournaled(QIODevice &package, qint32 declaredSize, const QString &fileName);
    void journal(int step, const QString &path, const QString &saved = QString());
    void finishRecord();
    void settleJournal(UpdateJournal &journal);
    // Fsyncs a finished new version and gives it the permission bits it is to have.
    void prepareForPlace(int fd, std::optional<mode_t> mode);

    UpdaterState &m_state;
    UpdateLog &m_log;
    Progress &m_progress;
    std::function<void(const QString &)> m_finished;
    std::function<void(bool)> m_busy;
    std::function<void(const QString &)> m_committed;
    UpdateLog m_repairNotes;
    PackageCheck m_packageCheck;
    // The target folder of the package in progress, or none.
    const TargetFolder *m_target = nullptr;
    // The journal of the package in progress, or none.
    UpdateJournal *m_journal = nullptr;
    // Old files a record without undo has set aside; removed once the record is finished.
    std::vector<QString> m_recordSaved;
    // The group of new files of the package in progress, or none.
    NewFileGroup *m_group = nullptr;
    // The temporary files this run created, by path, for settling its journal.
    CreatedFiles m_createdTemps;
    // The package CRC of the package the last repair found interrupted (applied record by
    // record), and whether the package in progress is that package applied again.
    std::optional<quint32> m_interruptedPackage;
    bool m_resumingInterrupted = false;
    // Permission bits of the file a kind-4 record removed (or a grouped new version replaces),
    // for the version it adds.
    std::optional<mode_t> m_replacedMode;
    // The temporary file that holds the difference of each difference record in turn, while a
    // package is applied.
    std::unique_ptr<TTemporaryFileStream> m_differenceStream;
    // The modification time of a record's date, the last one converted kept (for one package).
    struct FileTimes {
        std::optional<time_t> secondsOf(qint32 dosDateTime);
        bool known = false;
        qint32 lastDate = 0;
        std::optional<time_t> lastSeconds;
    };
    FileTimes m_fileTimes;
    // The block buffers of every difference record this engine applies, allocated once.
    DifferenceWorkspace m_differenceBuffers;
};

} // namespace tavrin
