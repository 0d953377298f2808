#include "updater/engine/applyupd.h"

#include "common/lang/messagekeys.h"
#include "common/platform/interruptedupdate.h"
#include "updater/engine/folderlock.h"
#include "updater/engine/newfilegroup.h"
#include "updater/engine/recordpath.h"
#include "updater/engine/targetfolder.h"
#include "updater/engine/updatejournal.h"
#include "updater/engine/updateerrors.h"
#include "updater/engine/updatetexts.h"
#include "updater/package/crc32.h"
#include "updater/package/differences.h"
#include "updater/package/ioerror.h"
#include "updater/package/lh5decoder.h"
#include "updater/package/streamio.h"
#include "updater/package/temporaryfilestream.h"
#include "updater/package/updfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

#include <cerrno>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

namespace texts = updatetexts;

constexpr qint64 kCopyBlock = 65520;

// Copies exactly `size` bytes; throws IoError when fewer can be read or written.
void copyBytes(QIODevice &from, QIODevice &to, qint64 size)
{
    switch (CopyExactly(from, to, size)) {
    case CopyResult::Done:
        return;
    case CopyResult::ShortRead:
        throw IoError(Message(msg::mssupdread));
    case CopyResult::WriteFailed:
        throw IoError(to.errorString());
    }
}

// Copies exactly `size` bytes from the package into a new file's descriptor and returns the
// identity of what was written (its CRC taken on the way); throws IoError with the system's
// reason when fewer can be read or written.
FileIdentity copyToNewFile(QIODevice &from, int fd, qint64 size)
{
    FileIdentity identity;
    identity.SizeHigh = quint32(quint64(size) >> 32);
    identity.SizeLow = quint32(size);
    QByteArray buffer(int(qMin(size, kCopyBlock)), Qt::Uninitialized);
    while (size > 0) {
        const qint64 chunk = qMin(size, qint64(buffer.size()));
        if (!ReadExactly(from, buffer.data(), chunk))
            throw IoError(Message(msg::mssupdread));
        identity.Crc = CalcCRC32(identity.Crc, buffer.constData(), chunk);
        for (qint64 written = 0; written < chunk;) {
            const ssize_t n = ::write(fd, buffer.constData() + written, size_t(chunk - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw IoError(systemReason(n < 0 ? errno : EIO));
            written += n;
        }
        size -= chunk;
    }
    return identity;
}

// Gives a new file the modification time `seconds` (left as it is without one).
void setLastWriteTime(int fd, std::optional<time_t> seconds)
{
    if (!seconds)
        return;
    const timespec times[2] = {{0, UTIME_OMIT}, {*seconds, 0}};
    ::futimens(fd, times);
}

// Written bytes are flushed first: a later flush would move the time again.
void setLastWriteTime(QFile &file, qint32 dosDateTime)
{
    file.flush();
    const QDateTime when = FromDosDateTime(dosDateTime);
    if (when.isValid())
        file.setFileTime(when, QFileDevice::FileModificationTime);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path() + QLatin1Char('/');
}

// A file opened on a descriptor it does not own, written without Qt's buffer so that every
// failed write reports the system's reason at once.
void openOn(QFile &file, int fd)
{
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        throw IoError(file.errorString());
}

// A copy of the package in a file without a name in `folder`: nobody else can open or change
// it, and it is gone when closed, also when the process is killed.
std::unique_ptr<QFile> makePrivateCopy(QFile &package, const TargetFolder &folder)
{
    if (!folder.isOpen())
        throw IoError(Message(msg::mssupdcopy, {folder.path()}));
    int fd = ::openat(folder.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // File systems without unnamed files: a unique name, removed as soon as it is open.
        const UniqueTemporaryFile file = CreateUniqueTemporaryFileAt(folder.fd(), folder.path(), QStringLiteral("Update"));
        fd = file.fd;
        folder.removeFile(file.path);
    }
    auto copy = std::make_unique<QFile>();
    if (!copy->open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw IoError(copy->errorString());
    }
    copyBytes(package, *copy, package.size());
    if (!copy->flush() || !copy->seek(0))
        throw IoError(copy->errorString());
    return copy;
}

} // namespace

std::optional<time_t> UpdateEngine::FileTimes::secondsOf(qint32 dosDateTime)
{
    // The conversion reads the time zone each time; the files of a package share few dates.
    if (!known || dosDateTime != lastDate) {
        const QDateTime when = FromDosDateTime(dosDateTime);
        lastSeconds = when.isValid() ? std::optional<time_t>(time_t(when.toSecsSinceEpoch())) : std::nullopt;
        lastDate = dosDateTime;
        known = true;
    }
    return lastSeconds;
}

UpdateEngine::UpdateEngine(UpdaterState &state, UpdateLog &log, Progress &progress)
    : m_state(state), m_log(log), m_progress(progress), m_repairNotes(log.language())
{
}

RecoveryOutcome UpdateEngine::RepairInterruptedPackage()
{
    const RecoveryOutcome outcome = RecoverInterruptedPackage(m_state.openTarget(), &m_repairNotes);
    // A package applied record by record keeps what its interrupted run finished; the journal
    // names it by its CRC, so that the same package applied again knows those records.
    m_interruptedPackage.reset();
    if (outcome.found && !outcome.allOrNothing)
        m_interruptedPackage = outcome.packageCrc;
    return outcome;
}

void UpdateEngine::ApplyUpdFile(const QString &fileName)
{
    m_log.clear();
    for (const QString &line : m_repairNotes.lines())
        m_log.add(line);
    m_repairNotes.clear();
    if (m_busy)
        m_busy(true);
    try {
        try {
            ProcessUpdFile(fileName);
        } catch (const EUpdateFileError &failure) {
            m_state.errorFlag = true;
            m_log.add(texts::updatesNotApplied(failure.message()));
        }
    } catch (const std::exception &failure) {
        // Whatever else ended the package, it was not applied as a whole; the reason belongs in
        // the log, which is saved before the error travels on.
        m_state.errorFlag = true;
        m_log.add(texts::updatesNotApplied(messageOf(failure)));
        finishApplying(fileName);
        throw;
    } catch (...) {
        m_state.errorFlag = true;
        m_log.add(texts::updatesNotApplied(Message(msg::mssupdunexpected)));
        finishApplying(fileName);
        throw;
    }
    finishApplying(fileName);
}

void UpdateEngine::finishApplying(const QString &fileName)
{
    if (m_busy)
        m_busy(false);
    m_progress.hide();
    if (m_log.isEmpty())
        m_log.add(texts::noMessagesToReport());
    if (m_finished)
        m_finished(fileName);
}

void UpdateEngine::ProcessUpdFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        throw EUpdateFileError(texts::cantFindChangesFile(fileName));
    QFile file(fileName);
    std::unique_ptr<QFile> privateCopy;
    if (m_packageCheck) {
        if (!file.open(QIODevice::ReadOnly))
            throw EUpdateFileError(texts::errorReadingChanges(fileName));
        try {
            privateCopy = makePrivateCopy(file, m_state.openTarget());
        } catch (const IoError &failure) {
            throw EUpdateFileError(texts::fileMayBeInUse(failure.message()));
        }
        file.close();
        if (const std::optional<Message> refusal = m_packageCheck(fileName, *privateCopy))
            throw EUpdateFileError(*refusal);
        privateCopy->seek(0);
    }
    QFile &package = privateCopy ? *privateCopy : file;
    if (!package.isOpen() && !package.open(QIODevice::ReadOnly))
        throw EUpdateFileError(texts::errorReadingChanges(fileName));
    UpdHeaderFault fault = UpdHeaderFault::None;
    QByteArray label;
    const std::optional<UpdHeader> header = ReadUpdHeader(package, &fault, &label);
    if (fault == UpdHeaderFault::WrongLabel)
        throw EUpdateFileError(
            texts::notAnUpdateFile(fileName, QString::fromLatin1(UpdIdLabel), QString::fromLatin1(label)));
    if (fault == UpdHeaderFault::CutShort)
        throw EUpdateFileError(texts::errorReadingChanges(fileName));
    quint32 rest = 0;
    try {
        if (!package.seek(UpdCrcStart))
            throw IoError(package.errorString());
        rest = StreamCRC32(package);
    } catch (const IoError &) {
        throw EUpdateFileError(texts::errorReadingChanges(fileName));
    }
    // A negative content size is no package either.
    if (!header || header->PackageCrc != rest)
        throw EUpdateFileError(texts::invalidChanges());
    if (!package.seek(UpdHeaderSize))
        throw EUpdateFileError(texts::errorReadingChanges(fileName));
    m_state.allOrNothing = header->allOrNothing();
    m_state.keepAsNewName = header->newName();
    m_resumingInterrupted = !m_state.allOrNothing && m_interruptedPackage == header->PackageCrc;
    m_interruptedPackage.reset();

    // Every step below reaches the target through this one descriptor, never through a link.
    const TargetFolder &target = m_state.openTarget();
    if (!target.isOpen())
        throw EUpdateFileError(texts::fileMayBeInUse(
            QStringLiteral("%1: %2").arg(texts::printable(m_state.targetFolder), systemReason(errno))));
    m_target = &target;
    struct TargetReset {
        const TargetFolder *&target;
        ~TargetReset() { target = nullptr; }
    } targetReset{m_target};

    // The journal is durable before the first change to the target folder; whatever way the
    // package ends, it is settled (and removed) at the end.
    UpdateJournal journal(target);
    try {
        journal.begin(m_state.allOrNothing, QFileInfo(fileName).fileName(), header->PackageCrc);
    } catch (const IoError &failure) {
        throw EUpdateFileError(texts::fileMayBeInUse(failure.message()));
    }
    m_journal = &journal;
    m_recordSaved.clear();
    try {
        applyJournaled(package, header->DecompressedSize, fileName);
    } catch (...) {
        settleJournal(journal);
        throw;
    }
    settleJournal(journal);
}

void UpdateEngine::settleJournal(UpdateJournal &journal)
{
    m_journal = nullptr;
    journal.close();
    try {
        // Only what this run created goes: a temporary name that holds anything else stays.
        RecoverInterruptedPackage(*m_target, nullptr, &m_createdTemps);
    } catch (const JournalError &) {
        // Left in place: the next run reports it.
    }
    m_createdTemps.clear();
}

std::unique_ptr<TTemporaryFileStream> UpdateEngine::journaledTempStream()
{
    auto stream = std::make_unique<TTemporaryFileStream>(
        m_target->fd(), m_target->path(), QStringLiteral("Update"),
        [this](const QString &path) { journal(int(JournalStep::TempFile), path); });
    noteCreated(m_createdTemps, stream->path(), stream->handle());
    return stream;
}

void UpdateEngine::applyJournaled(QIODevice &package, qint32 declaredSize, const QString &fileName)
{
    std::unique_ptr<TTemporaryFileStream> content;
    try {
        content = journaledTempStream();
    } catch (const Error &failure) {
        throw EUpdateFileError(texts::fileMayBeInUse(failure.message()));
    }
    try {
        DecodeLh5(package, *content, declaredSize);
    } catch (const Lh5Error &) {
        m_state.decoderFailed = true;
        throw EUpdateFileError(texts::invalidChanges());
    } catch (const IoError &failure) {
        throw EUpdateFileError(texts::fileMayBeInUse(failure.message()));
    }
    package.close();
    const qint64 contentSize = content->size();
    // The records are read through a buffered view of the content: a read of the disk per many
    // small records rather than two reads and a seek for each.
    QFile records;
    if (!records.open(content->handle(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !records.seek(0))
        throw EUpdateFileError(texts::fileMayBeInUse(records.errorString()));
    m_fileTimes = {};

    UndoList undoEntries;
    UndoList *undo = m_state.allOrNothing ? &undoEntries : nullptr;
    m_progress.setTotal(contentSize);
    m_progress.show();
    NewFileGroup group(*m_target, m_journal, &m_createdTemps);
    m_group = &group;
    struct GroupReset {
        NewFileGroup *&group;
        ~GroupReset() { group = nullptr; }
    } groupReset{m_group};
    // The difference stream goes with the package, before its journal is settled.
    struct DifferenceStreamReset {
        std::unique_ptr<TTemporaryFileStream> &stream;
        ~DifferenceStreamReset() { stream.reset(); }
    } differenceStreamReset{m_differenceStream};
    try {
        applyContent(records, contentSize, fileName, undo);
        flushPendingAdds(undo);
    } catch (...) {
        // New files not yet in place go.
        group.discard();
        // All or nothing holds for every way a package can end early, not only a failed record.
        if (undo && !undo->empty())
            UndoChanges(*undo);
        throw;
    }
    group.discard();
    // From here on the package stands: a run that finds the journal finishes it.
    journal(int(JournalStep::Committed), QString());
    if (m_committed)
        m_committed(fileName);
    for (const TUndoUpdateInfo &entry : undoEntries) {
        if (!entry.SavedFile.isEmpty())
            removeSaved(entry.SavedFile);
    }
}

void UpdateEngine::removeSaved(const QString &saved)
{
    // A folder set aside held nothing but empty folders; whatever came into it since stays.
    if (m_target->isRealFolder(saved))
        m_target->removeEmptyFolderTree(saved);
    else
        m_target->removeFile(saved);
}

void UpdateEngine::journal(int step, const QString &path, const QString &saved)
{
    if (!m_journal)
        return;
    try {
        m_journal->record(JournalStep(step), path, saved);
    } catch (const IoError &failure) {
        // A step that cannot be recorded is not taken.
        throw EDifferenceError(texts::fileMayBeInUse(failure.message()));
    }
}

void UpdateEngine::finishRecord()
{
    if (m_recordSaved.empty())
        return;
    journal(int(JournalStep::RecordDone), QString());
    for (const QString &saved : m_recordSaved)
        removeSaved(saved);
    m_recordSaved.clear();
}

void UpdateEngine::prepareForPlace(int fd, std::optional<mode_t> mode)
{
    if (fd < 0)
        return;
    if (mode)
        ::fchmod(fd, *mode);
    // The content is on disk before the rename makes it the file, so that after a power loss
    // the path holds the old or the new version, never a torn one.
    ::fsync(fd);
}

void UpdateEngine::applyContent(QIODevice &content, qint64 contentSize, const QString &fileName,
                                UndoList *undo)
{
    while (content.pos() < contentSize) {
        SectionHeader section;
        const std::optional<qint64> sectionEnd = ReadSection(content, section);
        if (!sectionEnd)
            throw EUpdateFileError(texts::errorReadingChanges(fileName));
        const SectionVersions versions{DecodePackageText(section.FromVersion),
                                       DecodePackageText(section.ToVersion)};

        while (content.pos() < *sectionEnd) {
            // The record and the extent of its payload are read (and checked to lie within the
            // section) before anything is done with it.
            FileRecord record;
            if (!record.read(content))
                throw EUpdateFileError(texts::errorReadingChanges(fileName));
            const std::optional<PayloadExtent> extent = ReadPayloadExtent(record, content, *sectionEnd);
            if (!extent)
                throw EUpdateFileError(texts::errorReadingChanges(fileName));
            const QString fullPath = m_state.targetFolder + record.relativePath();
            try {
                m_progress.setCurrentFileName(fullPath);
                processRecord(record, *extent, versions, content, undo);
            } catch (const EHarmlessDifferenceError &skipped) {
                // The files of the group before this record come first in the log.
                if (!undo)
                    flushPendingAdds(undo);
                m_log.add(texts::skippingFile(fullPath, skipped.message()));
            } catch (const EDifferenceError &failure) {
                m_state.errorFlag = true;
                if (!undo)
                    flushPendingAdds(undo);
                m_log.add(texts::skippingFile(fullPath, failure.message()));
                if (undo) {
                    UndoChanges(*undo);
                    undo->clear();
                    throw EUpdateFileError(QString());
                }
            }
            if (!undo)
                finishRecord();
            if (content.pos() != extent->end && !content.seek(extent->end))
                throw IoError(content.errorString());
        }
    }
}

void UpdateEngine::processRecord(const FileRecord &record, const PayloadExtent &extent,
                                 const SectionVersions &versions, QIODevice &content, UndoList *undo)
{
    const auto kind = FileKind(record.Kind);
    const bool known = kind == FileKind::Difference || kind == FileKind::Add || kind == FileKind::Delete ||
                       kind == FileKind::Replace || kind == FileKind::Executable;
    if (!known)
        return; // unknown kinds are skipped with their payload
    const QString name = record.relativePath();
    const CheckedRecordName checked = checkRecordName(*m_target, name);
    std::optional<quint32> executeBits;
    if (kind == FileKind::Executable) {
        // Ours only with its signature; anything else under the number, or a record naming no
        // file of the target, is skipped silently like an unknown kind.
        if (extent.length > 64)
            return;
        QByteArray payload(int(extent.length), Qt::Uninitialized);
        if (!ReadExactly(content, payload.data(), payload.size()))
            return;
        executeBits = ReadExecuteBits(payload);
        if (!executeBits || checked.fault == RecordNameFault::ControlCharacter ||
            checked.fault == RecordNameFault::OutsideTarget)
            return;
    }
    switch (checked.fault) {
    case RecordNameFault::None:
        break;
    case RecordNameFault::ControlCharacter:
        throw EDifferenceError(texts::nameWithControlCharacters(name));
    case RecordNameFault::OutsideTarget:
        throw EDifferenceError(texts::nameOutsideTargetFolder(name));
    case RecordNameFault::ReservedName:
        throw EDifferenceError(texts::reservedName(name));
    }
    const QString &fullPath = checked.path;
    // A name this run holds as a temporary file is as reserved as the journal's: settling the
    // journal would remove what the record put there.
    if (m_journal && m_journal->namesTemporary(fullPath))
        throw EDifferenceError(texts::reservedName(name));
    // A new file whose name is free, and a new version of a file (added over it, replacing it or
    // changed by difference) whose name holds a file, join the group; every other record (and one
    // naming a file of the group) sees the files of the group before it in place.
    const std::optional<struct stat> existing = m_target->status(fullPath);
    const bool fileThere = existing && !S_ISDIR(existing->st_mode);
    bool joinsGroup = false;
    if (!m_group->holds(fullPath)) {
        if (kind == FileKind::Add)
            joinsGroup = !existing || fileThere;
        else if (kind == FileKind::Replace || kind == FileKind::Difference)
            joinsGroup = fileThere;
    }
    if (!joinsGroup)
        flushPendingAdds(undo);
    const Placement placement = joinsGroup ? Placement::Grouped : Placement::Now;
    m_replacedMode.reset();
    // A new version grouped over a file takes that file's mode (its own name, never a link's).
    if (joinsGroup && fileThere && S_ISREG(existing->st_mode))
        m_replacedMode = existing->st_mode & 0777;
    switch (kind) {
    case FileKind::Difference:
        UpdateByDifference(fullPath, record, extent, versions, content, undo, placement);
        break;
    case FileKind::Add:
        AddFile(fullPath, record, content, undo, placement, kind, fileThere);
        break;
    case FileKind::Delete:
        RemoveObsoleteFile(fullPath, undo);
        break;
    case FileKind::Replace:
        // Grouped, the old version goes when the new one takes its name (set aside then with all
        // or nothing); otherwise it goes first, as a deleted file does.
        if (placement == Placement::Now) {
            m_replacedMode = permissionBits(fullPath);
            RemoveObsoleteFile(fullPath, undo);
        }
        AddFile(fullPath, record, content, undo, placement, kind, fileThere);
        break;
    case FileKind::Executable:
        if (permissionBits(fullPath))
            SetExecutableBits(fullPath, *executeBits, undo);
        break;
    }
}

std::optional<mode_t> UpdateEngine::permissionBits(const QString &fullPath) const
{
    const std::optional<struct stat> info = m_target->status(fullPath);
    if (!info || !S_ISREG(info->st_mode))
        return std::nullopt;
    return info->st_mode & 0777;
}

void UpdateEngine::UpdateByDifference(const QString &fullPath, const FileRecord &record,
                                      const PayloadExtent &extent, const SectionVersions &versions,
                                      QIODevice &content, UndoList *undo, Placement placement)
{
    if (!m_target->exists(fullPath))
        throw EDifferenceError(texts::fileNotFound());

    FileIdentity installed;
    UniqueFd oldFd;
    QFile oldFile;
    TempFile temp;
    QFile newFile;
    try {
        oldFd.reset(m_target->open(fullPath, O_RDONLY));
        if (!oldFd.isValid())
            throw IoError(QStringLiteral("%1: %2").arg(texts::printable(fullPath), systemReason(errno)));
        if (!oldFile.open(oldFd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            throw IoError(oldFile.errorString());
        installed = GetFileIdentity(oldFile);
        temp = placement == Placement::Grouped ? m_group->createTempFile() : createTempFile();
        openOn(newFile, temp.fd.get());
    } catch (const Error &failure) {
        if (temp.fd.isValid())
            m_target->removeFile(temp.path);
        throw EDifferenceError(texts::fileMayBeInUse(failure.message()));
    }

    bool applied = false;
    auto closeFiles = [&] {
        if (applied && placement == Placement::Grouped) {
            // Made durable with the rest of its group.
            if (const std::optional<mode_t> mode = permissionBits(fullPath))
                ::fchmod(temp.fd.get(), *mode);
        } else if (applied) {
            prepareForPlace(temp.fd.get(), permissionBits(fullPath));
        }
        setLastWriteTime(newFile, record.FileDate);
        oldFile.close();
        if (!applied)
            m_target->removeFile(temp.path);
    };
    try {
        if (installed == record.NewIdentity) {
            // Applied again after an interruption, the record was finished by the run that was
            // interrupted: the rest of the package (and of a chain) goes on.
            if (m_resumingInterrupted)
                throw EHarmlessDifferenceError(texts::appliedBeforeInterruption());
            throw EDifferenceError(texts::fileAlreadyUpdated());
        }
        if (!(installed == record.OldIdentity))
            throw EDifferenceError(texts::notExpectedVersion(versions.from));

        // One temporary file holds the difference of each record in turn (journaled once).
        try {
            if (!m_differenceStream)
                m_differenceStream = journaledTempStream();
            if (!m_differenceStream->resize(0) || !m_differenceStream->seek(0))
                throw IoError(m_differenceStream->errorString());
        } catch (const Error &failure) {
            throw EDifferenceError(texts::fileMayBeInUse(failure.message()));
        }
        QFile *const difference = m_differenceStream.get();
        try {
            // The payload is the difference bytes and their CRC.
            if (extent.length < 4)
                throw IoError(Message(msg::mssupdread));
            m_progress.setCurrentTotal(extent.length);
            copyBytes(content, *difference, extent.length - 4);
            const std::optional<qint32> storedCrc = ReadInt32(content);
            if (!storedCrc)
                throw IoError(Message(msg::mssupdread));
            difference->seek(0);
            if (StreamCRC32(*difference) != quint32(*storedCrc))
                throw EDifferenceError(texts::invalidChanges());
        } catch (const IoError &) {
            throw EDifferenceError(texts::invalidChanges());
        }
        // The result may not grow past the size the record declares for it.
        const qint64 declaredSize = qint64(quint64(record.NewIdentity.SizeHigh) << 32 | record.NewIdentity.SizeLow);
        try {
            ApplyDifferences(oldFile, *difference, newFile, m_differenceBuffers,
                             [this](qint64 delta) { ReportProgress(delta); }, declaredSize);
        } catch (const IoError &failure) {
            throw EDifferenceError(texts::fileMayBeInUse(failure.message()));
        } catch (const DifferenceOutputTooLarge &) {
            throw EDifferenceError(texts::updatedFileFailsCrc()); // it cannot be the declared version
        } catch (const std::exception &) {
            throw EDifferenceError(texts::errorApplyingChanges());
        }
        applied = true;
    } catch (...) {
        closeFiles();
        throw;
    }
    closeFiles();

    FileIdentity updated;
    try {
        updated = GetFileIdentity(newFile);
    } catch (const IoError &failure) {
        m_target->removeFile(temp.path);
        throw EDifferenceError(texts::fileMayBeInUse(failure.message()));
    }
    newFile.close();
    temp.fd.reset();
    if (!(updated == record.NewIdentity)) {
        m_target->removeFile(temp.path);
        throw EDifferenceError(texts::updatedFileFailsCrc());
    }

    if (placement == Placement::Grouped) {
        // Made durable and put in place with the rest of its group (flushPendingAdds).
        GroupedFile file;
        file.tempPath = temp.path;
        file.fullPath = fullPath;
        file.replaces = true;
        file.newNameAllowed = m_state.keepAsNewName;
        file.onPlaced = [this, to = versions.to, fullPath](const QString &) {
            m_log.add(texts::updatedFileToVersion(to, fullPath));
        };
        m_group->add(std::move(file), qint64(quint64(updated.SizeHigh) << 32 | updated.SizeLow));
        if (m_group->full())
            flushPendingAdds(undo);
        return;
    }
    placeNewVersion(temp.path, fullPath, undo, NewNameFallback::Allowed);
    m_log.add(texts::updatedFileToVersion(versions.to, fullPath));
}

void UpdateEngine::AddFile(const QString &fullPath, const FileRecord &record, QIODevice &content,
                           UndoList *undo, Placement placement, FileKind kind, bool replacesFile)
{
    const qint64 size = record.NewIdentity.SizeLow;
    TempFile temp;
    FileIdentity added;
    try {
        ForceFoldersUndoable(folderOf(fullPath), undo);
        m_progress.setCurrentTotal(size);
        temp = placement == Placement::Grouped ? m_group->createTempFile() : createTempFile();
        added = copyToNewFile(content, temp.fd.get(), size);
        ReportProgress(size);
        setLastWriteTime(temp.fd.get(), m_fileTimes.secondsOf(record.FileDate));
        if (placement == Placement::Grouped && m_replacedMode)
            ::fchmod(temp.fd.get(), *m_replacedMode);
        if (placement == Placement::Now) {
            const std::optional<mode_t> existingMode = permissionBits(fullPath);
            prepareForPlace(temp.fd.get(), existingMode ? existingMode : m_replacedMode);
        }
        temp.fd.reset();
    } catch (const std::exception &failure) {
        if (!temp.path.isEmpty())
            m_target->removeFile(temp.path);
        throw EDifferenceError(texts::fileMayBeInUse(messageOf(failure)));
    }
    if (!(added == record.NewIdentity)) {
        m_target->removeFile(temp.path);
        throw EDifferenceError(texts::addedFileFailsCrc());
    }
    if (placement == Placement::Grouped) {
        // Made durable and put in place with the rest of its group (flushPendingAdds).
        GroupedFile file;
        file.tempPath = temp.path;
        file.fullPath = fullPath;
        file.replaces = replacesFile;
        file.onPlaced = [this, fullPath, replaced = kind == FileKind::Replace](const QString &) {
            if (replaced)
                m_log.add(texts::deletedObsoleteFile(fullPath));
            m_log.add(texts::addedNewFile(fullPath));
        };
        m_group->add(std::move(file), size);
        if (m_group->full())
            flushPendingAdds(undo);
        return;
    }
    placeNewVersion(temp.path, fullPath, undo, NewNameFallback::None);
    m_log.add(texts::addedNewFile(fullPath));
}

void UpdateEngine::placeNewVersion(const QString &tempPath, const QString &fullPath, UndoList *undo,
                                   NewNameFallback fallback)
{
    try {
        SaveOrDeleteOld(fullPath, undo, OldFileFate::Replace);
    } catch (...) {
        m_target->removeFile(tempPath);
        throw;
    }
    if (!undo && m_target->isRealFolder(fullPath))
        m_target->removeEmptyFolderTree(fullPath); // a folder the package emptied gives way; one with files stays
    if (undo)
        journal(int(JournalStep::NewInPlace), fullPath);
    if (m_target->rename(tempPath, fullPath)) {
        m_target->syncFolderOf(fullPath);
        if (undo)
            undo->back().CreatedPath = fullPath;
        return;
    }
    const bool newName = fallback == NewNameFallback::Allowed && m_state.keepAsNewName;
    const QString newNamePath = folderOf(fullPath) + QStringLiteral("New_") + QFileInfo(fullPath).fileName();
    if (undo && newName)
        journal(int(JournalStep::NewInPlace), newNamePath);
    if (!newName || !m_target->rename(tempPath, newNamePath)) {
        m_target->removeFile(tempPath);
        throw EDifferenceError(texts::cannotReplaceFile());
    }
    if (undo)
        undo->push_back({newNamePath, QString()});
    m_log.add(texts::gaveTemporaryName(fullPath, newNamePath));
}

void UpdateEngine::RemoveObsoleteFile(const QString &fullPath, UndoList *undo)
{
    if (!m_target->exists(fullPath))
        throw EHarmlessDifferenceError(texts::fileNotFound());
    SaveOrDeleteOld(fullPath, undo, OldFileFate::Delete);
    m_log.add(texts::deletedObsoleteFile(fullPath));
}

void UpdateEngine::SaveOrDeleteOld(const QString &path, UndoList *undo, OldFileFate fate)
{
    const std::optional<struct stat> info = m_target->status(path);
    const bool isFolder = info && S_ISDIR(info->st_mode);
    if (undo)
        undo->push_back({});
    if (!info)
        return;
    // All or nothing removes no more than the same package without it: a folder is never
    // deleted by a record, and gives way to a file only when it holds nothing but empty folders.
    if (isFolder && (fate == OldFileFate::Delete || !undo || m_target->folderHoldsEntries(path))) {
        if (fate == OldFileFate::Delete)
            throw EDifferenceError(texts::cannotDeleteOldFile());
        if (undo)
            throw EDifferenceError(texts::cannotReplaceFile());
    }
    if (undo) {
        const QString saved = MakeTempName();
        journal(int(JournalStep::SavedOld), path, saved);
        if (!m_target->rename(path, saved))
            throw EDifferenceError(texts::cannotDeleteOldFile());
        // The entry names the path only once the old file is safely kept, so that undoing a
        // failed step never deletes the original.
        undo->back() = {path, saved};
        return;
    }
    // Without undo a replaced file stays until the new version is renamed over it in one step,
    // so a failed rename keeps the old file. A deleted file is set aside until its record is
    // finished, so that a record cut short (a kill between the deletion and the addition of a
    // kind-4 record) can be put back.
    if (fate != OldFileFate::Delete)
        return;
    const QString saved = MakeTempName();
    journal(int(JournalStep::SavedOld), path, saved);
    if (!m_target->rename(path, saved))
        throw EDifferenceError(texts::cannotDeleteOldFile());
    m_recordSaved.push_back(saved);
}

TempFile UpdateEngine::createTempFile()
{
    try {
        UniqueTemporaryFile file = CreateUniqueTemporaryFileAt(
            m_target->fd(), m_target->path(), QStringLiteral("Update"),
            [this](const QString &path) { journal(int(JournalStep::TempFile), path); });
        noteCreated(m_createdTemps, file.path, file.fd);
        return {file.path, UniqueFd(file.fd)};
    } catch (const TemporaryNamesExhausted &) {
        throw EDifferenceError(texts::cannotCreateTempName());
    } catch (const IoError &failure) {
        throw EDifferenceError(texts::fileMayBeInUse(failure.message()));
    }
}

void UpdateEngine::flushPendingAdds(UndoList *undo)
{
    if (!m_group || m_group->empty())
        return;
    m_group->place(
        undo != nullptr, undo != nullptr,
        [&](const GroupedFile &file, const QString &placedAs) {
            if (undo) {
                // Undoing removes the new version and puts the old one back.
                if (file.setAside)
                    undo->push_back({file.fullPath, file.savedPath});
                if (!file.setAside || placedAs != file.fullPath)
                    undo->push_back({placedAs, QString()});
            }
            if (placedAs != file.fullPath)
                m_log.add(texts::gaveTemporaryName(file.fullPath, placedAs));
            if (file.onPlaced)
                file.onPlaced(placedAs);
        },
        [&](const GroupedFile &file, const Message &reason, bool groupFailed) {
            m_state.errorFlag = true;
            m_log.add(texts::skippingFile(file.fullPath, reason));
            if (!undo)
                return;
            // All or nothing: the package ends here, as for any failed record. An old version
            // set aside comes back. A free name taken meanwhile holds a file that is not ours,
            // while the journal says ours is in place there: it is set aside as an old file
            // would be (journaled), so that undoing puts it back instead of removing it.
            if (file.setAside) {
                undo->push_back({file.fullPath, file.savedPath});
            } else if (!groupFailed && !file.replaces) {
                try {
                    SaveOrDeleteOld(file.fullPath, undo, OldFileFate::Replace);
                } catch (const EDifferenceError &) {
                    // A folder holding files: never removed by undoing in any case.
                }
            }
            UndoChanges(*undo);
            undo->clear();
            throw EUpdateFileError(QString());
        });
}

QString UpdateEngine::MakeTempName()
{
    // A free name for a file set aside: created (so that nobody else takes it) and removed, so
    // that a folder, too, can be renamed to it.
    const TempFile file = createTempFile();
    m_target->removeFile(file.path);
    m_createdTemps.erase(file.path);
    return file.path;
}

void UpdateEngine::ForceFoldersUndoable(const QString &folder, UndoList *undo)
{
    const QString &root = m_target->path();
    if (!folder.startsWith(root))
        throw EUpdaterError(texts::cannotCreateDirectory(folder));
    for (qsizetype slash = folder.indexOf(QLatin1Char('/'), root.size()); slash > 0;
         slash = folder.indexOf(QLatin1Char('/'), slash + 1)) {
        const QString prefix = folder.left(slash);
        if (m_target->isRealFolder(prefix))
            continue;
        journal(int(JournalStep::CreatedFolder), prefix);
        if (!m_target->makeFolder(prefix))
            throw EUpdaterError(texts::cannotCreateDirectory(prefix));
        // Recorded only once created: undo must never remove something that was there before.
        if (undo)
            undo->push_back({prefix, QString()});
    }
}

void UpdateEngine::UndoChanges(const UndoList &undo)
{
    m_log.add(texts::undoingChanges());
    for (auto entry = undo.rbegin(); entry != undo.rend(); ++entry) {
        if (!entry->CreatedPath.isEmpty()) {
            const std::optional<struct stat> created = m_target->status(entry->CreatedPath);
            if (created && S_ISDIR(created->st_mode)) {
                if (!m_target->removeFolder(entry->CreatedPath))
                    m_log.add(texts::cannotRemoveCreatedDirectory(entry->CreatedPath));
            } else if (created) {
                if (!m_target->removeFile(entry->CreatedPath))
                    m_log.add(texts::cannotDeleteChangedVersion(entry->CreatedPath));
            }
        }
        if (!entry->SavedFile.isEmpty() && !m_target->rename(entry->SavedFile, entry->CreatedPath))
            m_log.add(texts::cannotRestoreOriginal(entry->CreatedPath, entry->SavedFile));
    }
}

void UpdateEngine::SetExecutableBits(const QString &fullPath, quint32 mode, UndoList *undo)
{
    const std::optional<struct stat> info = m_target->status(fullPath);
    if (!info || !S_ISREG(info->st_mode))
        throw EDifferenceError(texts::fileNotFound());
    const mode_t wanted = (info->st_mode & 0777 & ~mode_t(0111)) | (mode_t(mode) & 0111);
    if (info->st_nlink > 1) {
        // A file with further names (a hard link, perhaps to a file outside the target) shares
        // its mode with them: it is replaced by a copy of its own first, so that the other names
        // keep their content and mode.
        replaceByOwnCopy(fullPath, *info, wanted, undo);
        return;
    }
    if (!m_target->setMode(fullPath, wanted))
        throw EDifferenceError(texts::fileMayBeInUse(
            QStringLiteral("%1: %2").arg(texts::printable(fullPath), systemReason(errno))));
}

void UpdateEngine::replaceByOwnCopy(const QString &fullPath, const struct stat &info, mode_t mode, UndoList *undo)
{
    TempFile temp;
    try {
        const UniqueFd oldFd(m_target->open(fullPath, O_RDONLY));
        if (!oldFd.isValid())
            throw IoError(QStringLiteral("%1: %2").arg(texts::printable(fullPath), systemReason(errno)));
        QFile oldFile;
        if (!oldFile.open(oldFd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            throw IoError(oldFile.errorString());
        temp = createTempFile();
        QFile copy;
        openOn(copy, temp.fd.get());
        copyBytes(oldFile, copy, info.st_size);
        copy.close();
        const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
        ::futimens(temp.fd.get(), times);
        prepareForPlace(temp.fd.get(), mode);
        temp.fd.reset();
    } catch (const Error &failure) {
        if (!temp.path.isEmpty())
            m_target->removeFile(temp.path);
        throw EDifferenceError(texts::fileMayBeInUse(failure.message()));
    }
    placeNewVersion(temp.path, fullPath, undo, NewNameFallback::None);
}

void UpdateEngine::ReportProgress(qint64 delta)
{
    m_progress.setCurrentCompleted(m_progress.currentCompleted() + delta);
    m_progress.setCompleted(m_progress.completed() + delta);
}

} // namespace tavrin
