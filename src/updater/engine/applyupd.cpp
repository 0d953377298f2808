#include "updater/engine/applyupd.h"

#include "updater/engine/recordpath.h"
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

#include <cstdio>
#include <memory>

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

void UpdateEngine::ApplyUpdFile(const QString &fileName)
{
    m_log.clear();
    if (m_busy)
        m_busy(true);
    try {
        try {
            ProcessUpdFile(fileName);
        } catch (const EUpdateFileError &failure) {
            m_state.errorFlag = true;
            m_log.add(texts::updatesNotApplied(failure.text()));
        }
    } catch (...) {
        // Whatever else ended the package, it was not applied as a whole.
        m_state.errorFlag = true;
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
    if (m_packageCheck) {
        if (const std::optional<QString> refusal = m_packageCheck(fileName))
            throw EUpdateFileError(*refusal);
    }
    QFile package(fileName);
    QByteArray label(UpdIdLabelSize, '\0');
    if (!package.open(QIODevice::ReadOnly) || !readExactly(package, label.data(), label.size()))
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

    std::unique_ptr<TTemporaryFileStream> content;
    try {
        content = std::make_unique<TTemporaryFileStream>(m_state.targetFolder, QStringLiteral("Update"));
    } catch (const IoError &failure) {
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
    for (const TUndoUpdateInfo &entry : undoEntries) {
        if (entry.SavedFile.isEmpty())
            continue;
        QFile saved(entry.SavedFile);
        saved.setPermissions(saved.permissions() | QFileDevice::WriteOwner);
        saved.remove();
    }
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
        RemoveObsoleteFile(*fullPath, undo);
        AddFile(*fullPath, record, content, undo);
        break;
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
            difference =
                std::make_unique<TTemporaryFileStream>(m_state.targetFolder, QStringLiteral("Update"));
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
    if (renameReplacing(newFile.fileName(), fullPath)) {
        if (undo)
            undo->back().CreatedPath = fullPath;
    } else {
        const QString newNamePath =
            folderOf(fullPath) + QStringLiteral("New_") + QFileInfo(fullPath).fileName();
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
    if (!renameReplacing(tempName, fullPath)) {
        QFile::remove(tempName);
        throw EDifferenceError(texts::cannotReplaceFile());
    }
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
        if (!renameReplacing(path, saved))
            throw EDifferenceError(texts::cannotDeleteOldFile());
        // The entry names the path only once the old file is safely kept, so that undoing a
        // failed step never deletes the original.
        undo->back() = {path, saved};
        return;
    }
    // Without undo a replaced file stays until the new version is renamed over it in one step,
    // so a failed rename keeps the old file.
    if (exists && fate == OldFileFate::Delete && !QFile::remove(path))
        throw EDifferenceError(texts::cannotDeleteOldFile());
}

QString UpdateEngine::MakeTempName()
{
    QString name;
    try {
        name = CreateUniqueTemporaryFile(m_state.targetFolder, QStringLiteral("Update"));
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

void UpdateEngine::ReportProgress(qint64 delta)
{
    m_progress.setCurrentCompleted(m_progress.currentCompleted() + delta);
    m_progress.setCompleted(m_progress.completed() + delta);
}

} // namespace tavrin
