#pragma once

#include "common/error/error.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <sys/types.h>

namespace tavrin {

class TargetFolder;
class UpdateLog;

// The journal of the package in progress: a file of the fixed name kUpdateJournalName in the
// target folder, created before the first change and removed after the last. Every step is
// appended and made durable before it is done, so that after a kill or a power loss the next run
// can put the folder back: an all-or-nothing package to the old tree, any other package to the
// state after its last finished record.
//
// Format: text lines, each "<CRC-32 of the rest of the line, 8 hex digits> <step> <fields>\n",
// fields separated by blanks and percent-encoded. Paths are relative to the target folder and
// use "/". The first line is the header ("H 1 <0|1 all-or-nothing> <package name> <package CRC,
// 8 hex digits>"; journals of earlier versions end after the name). A line that
// is cut short or fails its CRC ends the journal: nothing after it was ever done.
enum class JournalStep : char
{
    TempFile = 'T',      // a temporary file is about to be created under `path`
    SavedOld = 'S',      // the file at `path` is about to be renamed to `saved`
    NewInPlace = 'N',    // a new file is about to be renamed to `path` (all-or-nothing only)
    CreatedFolder = 'D', // the folder `path` is about to be created
    RecordDone = 'E',    // the record is finished; the saved files before this line may go
    Committed = 'C',     // the package applied; what remains is removing saved files
};

struct JournalEntry {
    JournalStep step;
    QString path;
    QString saved;
};

struct JournalContents {
    bool headerRead = false;
    bool allOrNothing = false;
    QString packageName;
    std::optional<quint32> packageCrc; // the package CRC of its header, when the journal names it
    std::vector<JournalEntry> entries;
};

// A journal that cannot be trusted: an unknown step or version, or a path that is absolute or
// leads out of the target folder. Nothing is done on its word.
class JournalError : public Error {
public:
    using Error::Error;
};

// Reads journal bytes. Stops at the first line that is cut short or damaged. Throws
// JournalError for a complete, intact line that names a path outside the target folder or a
// step this updater does not know.
JournalContents ParseJournal(const QByteArray &bytes);

// Writes the journal of one package. Every method makes its line durable (fsync of the file and,
// for the first and the removal, of the folder) before it returns; failures throw IoError.
class UpdateJournal {
public:
    explicit UpdateJournal(const QString &targetFolder);
    // The journal of the target folder open as `target` (which outlives the journal): created,
    // written and made durable through its descriptor.
    explicit UpdateJournal(const TargetFolder &target);
    ~UpdateJournal();
    UpdateJournal(const UpdateJournal &) = delete;
    UpdateJournal &operator=(const UpdateJournal &) = delete;

    // Creates the journal (refusing one that is already there or a link of its name).
    void begin(bool allOrNothing, const QString &packageName, quint32 packageCrc);
    // Records a step on a full path inside the target folder (and the saved file's full path).
    void record(JournalStep step, const QString &fullPath = QString(), const QString &savedPath = QString());
    // Records the same step (TempFile or NewInPlace) for each of the full paths, made durable
    // together: one durable step for a whole group of files.
    void recordEach(JournalStep step, const QStringList &fullPaths);
    // Records the steps in order (each with full paths, as record() takes them), made durable
    // together.
    void recordAll(const std::vector<JournalEntry> &steps);
    bool isOpen() const { return m_fd >= 0; }
    // True when `fullPath` was journaled as a temporary name of this run.
    bool namesTemporary(const QString &fullPath) const;
    // Closes the file; the journal stays until RecoverInterruptedPackage settles it.
    void close();
    QString path() const;

private:
    QString relative(const QString &fullPath) const;
    // The line body of a step, its fields checked as the reader expects them.
    QByteArray stepBody(JournalStep step, const QString &fullPath, const QString &savedPath);
    void writeLine(const QByteArray &line);
    void writeLines(const QByteArray &lines);

    QString m_target;
    std::unique_ptr<TargetFolder> m_ownFolder;
    const TargetFolder *m_folder = nullptr;
    int m_fd = -1;
    std::set<QString> m_temporaryNames; // relative paths
};

// Puts the target folder right after an interrupted package, following its journal, then
// removes the journal durably. Entries up to the commit (all-or-nothing) or the last finished
// record (others) are rolled forward (saved old files removed), later ones rolled back (new
// files removed, saved files renamed back, created folders removed when empty); temporary files
// are removed in both cases. Never follows a link out of the target folder.
struct RecoveryOutcome {
    bool found = false;        // a journal was there
    bool rolledBack = false;   // the package counts as not applied
    bool allOrNothing = false;
    QString packageName;
    std::optional<quint32> packageCrc;
};
// Throws JournalError (journal left in place) when the journal cannot be trusted. With `log`,
// what was done is written there.
// The run that wrote the journal settles it with `created`: the identity of each temporary file
// it created, by full path; a temporary name then goes only while it still holds that file, so
// that whatever else bears the name is left alone.
struct CreatedFile {
    dev_t device = 0;
    ino_t inode = 0;
};
using CreatedFiles = std::map<QString, CreatedFile>;
RecoveryOutcome RecoverInterruptedPackage(const QString &targetFolder, UpdateLog *log,
                                          const CreatedFiles *created = nullptr);
// The same for a target folder already open.
RecoveryOutcome RecoverInterruptedPackage(const TargetFolder &folder, UpdateLog *log,
                                          const CreatedFiles *created = nullptr);

// fsync of a folder, so that renames and removals in it survive a power loss.
void SyncFolder(const QString &folder);

} // namespace tavrin
