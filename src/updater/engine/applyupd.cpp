#include "updater/engine/applyupd.h"

#include "common/platform/interruptedupdate.h"
#include "updater/engine/recordpath.h"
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

#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

namespace texts = updatetexts;

constexpr qint64 kCopyBlock = 65520;

// A device may hand out a request in pieces; only the whole request counts.
bool readExactly(QIODevice &device, char *buffer, qint64 size)
{
    return ReadFully(device, buffer, size) == size;
}

std::optional<qint32> readInt32(QIODevice &device)
{
    char bytes[4];
    if (!readExactly(device, bytes, 4))
        return std::nullopt;
    return qFromLittleEndian<qint32>(bytes);
}

// Copies exactly `size` bytes; throws IoError when fewer can be read or written.
void copyBytes(QIODevice &from, QIODevice &to, qint64 size)
{
    QByteArray buffer(int(qMin(size, kCopyBlock)), Qt::Uninitialized);
    while (size > 0) {
        const qint64 chunk = qMin(size, qint64(buffer.size()));
        if (!readExactly(from, buffer.data(), chunk))
            throw IoError(QStringLiteral("Stream read error"));
        if (to.write(buffer.constData(), chunk) != chunk)
            throw IoError(to.errorString());
        size -= chunk;
    }
}

// Written bytes are flushed first: a later flush would move the time again.
void setLastWriteTime(QFile &file, qint32 dosDateTime)
{
    file.flush();
    const QDateTime when = FromDosDateTime(dosDateTime);
    if (when.isValid())
        file.setFileTime(when, QFileDevice::FileModificationTime);
}

// Renames in one step, replacing a file already at `to`.
bool renameReplacing(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path() + QLatin1Char('/');
}

// The permission bits of a regular file (not followed through a link), or none.
std::optional<mode_t> permissionBits(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return info.st_mode & 0777;
}

// Removes a folder that holds nothing but empty folders (no links followed); anything else stays.
bool removeEmptyFolderTree(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return false;
    const QFileInfoList children =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool empty = true;
    for (const QFileInfo &child : children)
        empty = removeEmptyFolderTree(child.filePath()) && empty;
    return empty && QDir().rmdir(path);
}

// A copy of the package in a file without a name in `folder`: nobody else can open or change
// it, and it is gone when closed, also when the process is killed.
std::unique_ptr<QFile> makePrivateCopy(QFile &package, const QString &folder)
{
    int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // File systems without unnamed files: a unique name, removed as soon as it is open.
        const QString name = CreateUniqueTemporaryFile(folder, QStringLiteral("Update"));
        fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        QFile::remove(name);
        if (fd < 0)
            throw IoError(QStringLiteral("Cannot make a private copy of the package in %1").arg(folder));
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

// True when one of the record name's folders or the name itself is the updater's journal.
bool namesReservedFile(const QString &name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    return std::any_of(parts.begin(), parts.end(), [](const QString &part) {
        return part.compare(kUpdateJournalName, Qt::CaseInsensitive) == 0;
    });
}

// Where the payload after a record ends. Whole-content kinds carry NewIdentity.SizeLow bytes,
// a deletion none; every other kind is a 4-byte length and that many bytes.
qint64 payloadEnd(const FileRecord *record, qint64 recordEnd, QIODevice &content, const QString &updPath)
{
    const auto kind = record ? FileKind(record->Kind) : FileKind::Difference;
    if (kind == FileKind::Add || kind == FileKind::Replace)
        return recordEnd + record->NewIdentity.SizeLow;
    if (kind == FileKind::Delete)
        return recordEnd;
    if (!content.seek(recordEnd))
        throw IoError(content.errorString());
    const std::optional<qint32> length = readInt32(content);
    if (!length)
        throw IoError(QStringLiteral("Stream read error"));
    if (*length < 0) // would move backwards through the content
        throw EUpdateFileError(texts::errorReadingChanges(updPath));
    return recordEnd + 4 + *length;
}

} // namespace

UpdateEngine::UpdateEngine(UpdaterState &state, UpdateLog &log, Progress &progress)
    : m_state(state), m_log(log), m_progress(progress)
{
}

RecoveryOutcome UpdateEngine::RepairInterruptedPackage()
{
    return RecoverInterruptedPackage(m_state.targetFolder, &m_repairNotes);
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
            m_log.add(texts::updatesNotApplied(failure.text()));
        }
    } catch (const std::exception &failure) {
        // Whatever else ended the package, it was not applied as a whole; the reason belongs in
        // the log, which is saved before the error travels on.
        m_state.errorFlag = true;
        m_log.add(texts::updatesNotApplied(QString::fromUtf8(failure.what())));
        finishApplying(fileName);
        throw;
    } catch (...) {
        m_state.errorFlag = true;
        m_log.add(texts::updatesNotApplied(QStringLiteral("Unexpected error.")));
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
            privateCopy = makePrivateCopy(file, m_state.targetFolder);
        } catch (const IoError &failure) {
            throw EUpdateFileError(texts::fileMayBeInUse(failure.text()));
        }
        file.close();
        if (const std::optional<QString> refusal = m_packageCheck(fileName, *privateCopy))
            throw EUpdateFileError(*refusal);
        privateCopy->seek(0);
    }
    QFile &package = privateCopy ? *privateCopy : file;
    QByteArray label(UpdIdLabelSize, '\0');
    if ((!package.isOpen() && !package.open(QIODevice::ReadOnly)) ||
        !readExactly(package, label.data(), label.size()))
        throw EUpdateFileError(texts::errorReadingChanges(fileName));
    if (label != UpdIdLabel)
        throw EUpdateFileError(
            texts::notAnUpdateFile(fileName, QString::fromLatin1(UpdIdLabel), QString::fromLatin1(label)));
    char header[6];
    if (!readExactly(package, header, 4))
        throw EUpdateFileError(texts::errorReadingChanges(fileName));
    quint32 rest = 0;
    try {
        rest = StreamCRC32(package);
    } catch (const IoError &) {
        throw EUpdateFileError(texts::errorReadingChanges(fileName));
    }
    if (qFromLittleEndian<quint32>(header) != rest)
        throw EUpdateFileError(texts::invalidChanges());
    if (!readExactly(package, header + 4, 2))
        throw EUpdateFileError(texts::errorReadingChanges(fileName));
    m_state.allOrNothing = header[4] != 0;
    m_state.keepAsNewName = header[5] != 0;

    // The journal is durable before the first change to the target folder; whatever way the
    // package ends, it is settled (and removed) at the end.
    UpdateJournal journal(m_state.targetFolder);
    try {
        journal.begin(m_state.allOrNothing, QFileInfo(fileName).fileName());
    } catch (const IoError &failure) {
        throw EUpdateFileError(texts::fileMayBeInUse(failure.text()));
    }
    m_journal = &journal;
    m_recordSaved.clear();
    try {
        applyJournaled(package, fileName);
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
        RecoverInterruptedPackage(m_state.targetFolder, nullptr);
    } catch (const JournalError &) {
        // Left in place: the next run reports it.
    }
}

void UpdateEngine::applyJournaled(QIODevice &package, const QString &fileName)
{
    std::unique_ptr<TTemporaryFileStream> content;
    try {
        content = std::make_unique<TTemporaryFileStream>(
            m_state.targetFolder, QStringLiteral("Update"),
            [this](const QString &path) { journal(int(JournalStep::TempFile), path); });
    } catch (const Error &failure) {
        throw EUpdateFileError(texts::fileMayBeInUse(failure.text()));
    }
    try {
        DecodeLh5(package, *content);
    } catch (const Lh5Error &) {
        m_state.decoderFailed = true;
        throw EUpdateFileError(texts::invalidChanges());
    } catch (const IoError &failure) {
        throw EUpdateFileError(texts::fileMayBeInUse(failure.text()));
    }
    package.close();
    const qint64 contentSize = content->size();
    content->seek(0);

    UndoList undoEntries;
    UndoList *undo = m_state.allOrNothing ? &undoEntries : nullptr;
    m_progress.setTotal(contentSize);
    m_progress.show();
    try {
        applyContent(*content, contentSize, fileName, undo);
    } catch (...) {
        // All or nothing holds for every way a package can end early, not only a failed record.
        if (undo && !undo->empty())
            UndoChanges(*undo);
        throw;
    }
    // From here on the package stands: a run that finds the journal finishes it.
    journal(int(JournalStep::Committed), QString());
    if (m_committed)
        m_committed(fileName);
    for (const TUndoUpdateInfo &entry : undoEntries) {
        if (entry.SavedFile.isEmpty())
            continue;
        QFile saved(entry.SavedFile);
        saved.setPermissions(saved.permissions() | QFileDevice::WriteOwner);
        saved.remove();
    }
}

void UpdateEngine::journal(int step, const QString &path, const QString &saved)
{
    if (!m_journal)
        return;
    try {
        m_journal->record(JournalStep(step), path, saved);
    } catch (const IoError &failure) {
        // A step that cannot be recorded is not taken.
        throw EDifferenceError(texts::fileMayBeInUse(failure.text()));
    }
}

void UpdateEngine::finishRecord()
{
    if (m_recordSaved.empty())
        return;
    journal(int(JournalStep::RecordDone), QString());
    for (const QString &saved : m_recordSaved) {
        QFile file(saved);
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
        file.remove();
    }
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
        const qint64 sectionStart = content.pos();
        SectionHeader section;
        if (!section.read(content))
            throw EUpdateFileError(texts::errorReadingChanges(fileName));
        const qint64 sectionEnd = sectionStart + section.SectionLen;
        const SectionVersions versions{DecodePackageText(section.FromVersion),
                                       DecodePackageText(section.ToVersion)};

        while (content.pos() < sectionEnd) {
            const qint64 recordEnd = content.pos() + FileRecord::Size;
            FileRecord record;
            bool recordRead = false;
            QString fullPath = m_state.targetFolder;
            try {
                if (!record.read(content))
                    throw EDifferenceError(texts::errorReadingChanges(fileName));
                recordRead = true;
                fullPath = m_state.targetFolder + record.relativePath();
                m_progress.setCurrentFileName(fullPath);
                processRecord(record, versions, content, undo);
            } catch (const EHarmlessDifferenceError &skipped) {
                m_log.add(texts::skippingFile(fullPath, skipped.text()));
            } catch (const EDifferenceError &failure) {
                m_state.errorFlag = true;
                m_log.add(texts::skippingFile(fullPath, failure.text()));
                if (undo) {
                    UndoChanges(*undo);
                    undo->clear();
                    throw EUpdateFileError(QString());
                }
            }
            if (!undo)
                finishRecord();
            const qint64 end = payloadEnd(recordRead ? &record : nullptr, recordEnd, content, fileName);
            if (!content.seek(end))
                throw IoError(content.errorString());
        }
    }
}

void UpdateEngine::processRecord(const FileRecord &record, const SectionVersions &versions,
                                 QIODevice &content, UndoList *undo)
{
    const QString name = record.relativePath();
    const std::optional<QString> fullPath = recordPathInTarget(m_state.targetFolder, name);
    if (!fullPath)
        throw EDifferenceError(texts::nameOutsideTargetFolder(name));
    if (namesReservedFile(name))
        throw EDifferenceError(texts::reservedName(name));
    m_replacedMode.reset();
    switch (FileKind(record.Kind)) {
    case FileKind::Difference:
        UpdateByDifference(*fullPath, record, versions, content, undo);
        break;
    case FileKind::Add:
        AddFile(*fullPath, record, content, undo);
        break;
    case FileKind::Delete:
        RemoveObsoleteFile(*fullPath, undo);
        break;
    case FileKind::Replace:
        m_replacedMode = permissionBits(*fullPath);
        RemoveObsoleteFile(*fullPath, undo);
        AddFile(*fullPath, record, content, undo);
        break;
    case FileKind::Executable: {
        const std::optional<qint32> length = readInt32(content);
        char bits[4];
        if (!length || *length < 4 || !readExactly(content, bits, 4))
            throw EDifferenceError(texts::invalidChanges());
        SetExecutableBits(*fullPath, qFromLittleEndian<quint32>(bits));
        break;
    }
    default:
        break; // unknown kinds are skipped with their payload
    }
}

void UpdateEngine::UpdateByDifference(const QString &fullPath, const FileRecord &record,
                                      const SectionVersions &versions, QIODevice &content, UndoList *undo)
{
    if (!QFileInfo::exists(fullPath))
        throw EDifferenceError(texts::fileNotFound());

    FileIdentity installed;
    QFile oldFile(fullPath);
    QFile newFile;
    try {
        installed = GetFileIdentity(fullPath);
        if (!oldFile.open(QIODevice::ReadOnly))
            throw IoError(oldFile.errorString());
        newFile.setFileName(MakeTempName());
        if (!newFile.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw IoError(newFile.errorString());
    } catch (const Error &failure) {
        throw EDifferenceError(texts::fileMayBeInUse(failure.text()));
    }

    bool applied = false;
    auto closeFiles = [&] {
        if (applied)
            prepareForPlace(newFile.handle(), permissionBits(fullPath));
        setLastWriteTime(newFile, record.FileDate);
        newFile.close();
        oldFile.close();
        if (!applied)
            newFile.remove();
    };
    try {
        if (installed == record.NewIdentity)
            throw EDifferenceError(texts::fileAlreadyUpdated());
        if (!(installed == record.OldIdentity))
            throw EDifferenceError(texts::notExpectedVersion(versions.from));

        std::unique_ptr<TTemporaryFileStream> difference;
        try {
            difference = std::make_unique<TTemporaryFileStream>(
                m_state.targetFolder, QStringLiteral("Update"),
                [this](const QString &path) { journal(int(JournalStep::TempFile), path); });
            const std::optional<qint32> diffLen = readInt32(content);
            if (!diffLen || *diffLen < 4)
                throw IoError(QStringLiteral("Stream read error"));
            m_progress.setCurrentTotal(*diffLen);
            copyBytes(content, *difference, *diffLen - 4);
            const std::optional<qint32> storedCrc = readInt32(content);
            if (!storedCrc)
                throw IoError(QStringLiteral("Stream read error"));
            difference->seek(0);
            if (StreamCRC32(*difference) != quint32(*storedCrc))
                throw EDifferenceError(texts::invalidChanges());
        } catch (const IoError &) {
            throw EDifferenceError(texts::invalidChanges());
        }
        try {
            ApplyDifferences(oldFile, *difference, newFile, [this](qint64 delta) { ReportProgress(delta); });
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
        updated = GetFileIdentity(newFile.fileName());
    } catch (const IoError &failure) {
        newFile.remove();
        throw EDifferenceError(texts::fileMayBeInUse(failure.text()));
    }
    if (!(updated == record.NewIdentity)) {
        newFile.remove();
        throw EDifferenceError(texts::updatedFileFailsCrc());
    }

    try {
        SaveOrDeleteOld(fullPath, undo, OldFileFate::Replace);
    } catch (...) {
        newFile.remove();
        throw;
    }
    if (undo)
        journal(int(JournalStep::NewInPlace), fullPath);
    if (renameReplacing(newFile.fileName(), fullPath)) {
        SyncFolder(folderOf(fullPath));
        if (undo)
            undo->back().CreatedPath = fullPath;
    } else {
        const QString newNamePath =
            folderOf(fullPath) + QStringLiteral("New_") + QFileInfo(fullPath).fileName();
        if (undo && m_state.keepAsNewName)
            journal(int(JournalStep::NewInPlace), newNamePath);
        if (!m_state.keepAsNewName || !renameReplacing(newFile.fileName(), newNamePath)) {
            newFile.remove();
            throw EDifferenceError(texts::cannotReplaceFile());
        }
        if (undo)
            undo->push_back({newNamePath, QString()});
        m_log.add(texts::gaveTemporaryName(fullPath, newNamePath));
    }
    m_log.add(texts::updatedFileToVersion(versions.to, fullPath));
}

void UpdateEngine::AddFile(const QString &fullPath, const FileRecord &record, QIODevice &content,
                           UndoList *undo)
{
    const qint64 size = record.NewIdentity.SizeLow;
    QString tempName;
    FileIdentity added;
    try {
        ForceFoldersUndoable(folderOf(fullPath), undo);
        m_progress.setCurrentTotal(size);
        tempName = MakeTempName();
        QFile file(tempName);
        if (!file.open(QIODevice::ReadWrite | QIODevice::NewOnly))
            throw IoError(file.errorString());
        copyBytes(content, file, size);
        ReportProgress(size);
        file.flush();
        const std::optional<mode_t> existingMode = permissionBits(fullPath);
        prepareForPlace(file.handle(), existingMode ? existingMode : m_replacedMode);
        setLastWriteTime(file, record.FileDate);
        added = GetFileIdentity(file);
        file.close();
    } catch (const std::exception &failure) {
        if (!tempName.isEmpty())
            QFile::remove(tempName);
        throw EDifferenceError(texts::fileMayBeInUse(QString::fromUtf8(failure.what())));
    }
    if (!(added == record.NewIdentity)) {
        QFile::remove(tempName);
        throw EDifferenceError(texts::addedFileFailsCrc());
    }
    try {
        SaveOrDeleteOld(fullPath, undo, OldFileFate::Replace);
    } catch (...) {
        QFile::remove(tempName);
        throw;
    }
    if (!undo)
        removeEmptyFolderTree(fullPath); // a folder the package emptied gives way; one with files stays
    if (undo)
        journal(int(JournalStep::NewInPlace), fullPath);
    if (!renameReplacing(tempName, fullPath)) {
        QFile::remove(tempName);
        throw EDifferenceError(texts::cannotReplaceFile());
    }
    SyncFolder(folderOf(fullPath));
    if (undo)
        undo->back().CreatedPath = fullPath;
    m_log.add(texts::addedNewFile(fullPath));
}

void UpdateEngine::RemoveObsoleteFile(const QString &fullPath, UndoList *undo)
{
    if (!QFileInfo::exists(fullPath))
        throw EHarmlessDifferenceError(texts::fileNotFound());
    SaveOrDeleteOld(fullPath, undo, OldFileFate::Delete);
    m_log.add(texts::deletedObsoleteFile(fullPath));
}

void UpdateEngine::SaveOrDeleteOld(const QString &path, UndoList *undo, OldFileFate fate)
{
    const bool exists = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    if (undo) {
        undo->push_back({});
        if (!exists)
            return;
        const QString saved = MakeTempName();
        journal(int(JournalStep::SavedOld), path, saved);
        if (!renameReplacing(path, saved))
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
    if (!exists || fate != OldFileFate::Delete)
        return;
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        throw EDifferenceError(texts::cannotDeleteOldFile());
    const QString saved = MakeTempName();
    journal(int(JournalStep::SavedOld), path, saved);
    if (!renameReplacing(path, saved))
        throw EDifferenceError(texts::cannotDeleteOldFile());
    m_recordSaved.push_back(saved);
}

QString UpdateEngine::MakeTempName()
{
    QString name;
    try {
        name = CreateUniqueTemporaryFile(m_state.targetFolder, QStringLiteral("Update"),
                                         [this](const QString &path) { journal(int(JournalStep::TempFile), path); });
    } catch (const IoError &) {
        throw EDifferenceError(texts::cannotCreateTempName());
    }
    QFile::remove(name);
    return name;
}

void UpdateEngine::ForceFoldersUndoable(const QString &folder, UndoList *undo)
{
    for (qsizetype slash = folder.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = folder.indexOf(QLatin1Char('/'), slash + 1)) {
        const QString prefix = folder.left(slash);
        if (prefix.size() <= 2 || QFileInfo(prefix).isDir())
            continue;
        journal(int(JournalStep::CreatedFolder), prefix);
        if (!QDir().mkdir(prefix) || !QFileInfo(prefix).isDir())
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
            const QFileInfo created(entry->CreatedPath);
            if (created.isDir() && !created.isSymLink()) {
                if (!QDir().rmdir(entry->CreatedPath))
                    m_log.add(texts::cannotRemoveCreatedDirectory(entry->CreatedPath));
            } else if (created.exists() || created.isSymLink()) {
                if (!QFile::remove(entry->CreatedPath))
                    m_log.add(texts::cannotDeleteChangedVersion(entry->CreatedPath));
            }
        }
        if (!entry->SavedFile.isEmpty() && !renameReplacing(entry->SavedFile, entry->CreatedPath))
            m_log.add(texts::cannotRestoreOriginal(entry->CreatedPath, entry->SavedFile));
    }
}

void UpdateEngine::SetExecutableBits(const QString &fullPath, quint32 mode)
{
    const std::optional<mode_t> current = permissionBits(fullPath);
    if (!current)
        throw EDifferenceError(texts::fileNotFound());
    const mode_t wanted = (*current & ~mode_t(0111)) | (mode_t(mode) & 0111);
    if (::chmod(QFile::encodeName(fullPath).constData(), wanted) != 0)
        throw EDifferenceError(texts::fileMayBeInUse(QStringLiteral("Cannot change the mode of %1").arg(fullPath)));
}

void UpdateEngine::ReportProgress(qint64 delta)
{
    m_progress.setCurrentCompleted(m_progress.currentCompleted() + delta);
    m_progress.setCompleted(m_progress.completed() + delta);
}

} // namespace tavrin
