/*
 * Writes, reads and replays a crash journal for one package's file steps in the target folder.
 * UpdateJournal appends CRC-checked lines through the target folder's descriptor and makes each
 * batch durable with fdatasync before it returns. ParseJournal reads the lines back and stops at
 * the first one that is cut short or damaged. RecoverInterruptedPackage splits the parsed entries
 * into a part that stands and a part that is undone. It acts on each path without following links,
 * syncs the folders it touched and only then removes the journal. begin() must come first:
 * record(), recordEach() and recordAll() do nothing while no journal file is open.
 */
#include "updater/engine/updatejournal.h"

#include "common/lang/messagekeys.h"
#include "common/platform/interruptedupdate.h"
#include "updater/engine/recordpath.h"
#include "updater/engine/targetfolder.h"
#include "updater/engine/updatelog.h"
#include "updater/engine/updatetexts.h"
#include "updater/package/crc32.h"
#include "updater/package/ioerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

// The header's second field; ParseJournal rejects a header whose version text differs from this.
constexpr char kVersion[] = "1";

// Keeps '/' and '.' literal, turns a blank or any other byte outside the unreserved set into %XX,
// and writes empty text as "-" so that every field holds at least one character.
QByteArray encodeField(const QString &text)
{
    // Percent-encoded so that blanks, line breaks and any other byte survive a line.
    const QByteArray encoded = QByteArray(text.toUtf8()).toPercentEncoding("/.");
    return encoded.isEmpty() ? QByteArray("-") : encoded;
}

// Inverse of encodeField: "-" reads back as empty text.
QString decodeField(const QByteArray &field)
{
    return field == "-" ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

// The CRC as lowercase hex, left-padded to 8 digits (0x1a2b gives "00001a2b"); ParseJournal
// compares it byte for byte with the line's first 8 characters.
QByteArray crcText(const QByteArray &body)
{
    return QByteArray::number(CalcCRC32(body.constData(), body.size()), 16).rightJustified(8, '0');
}

// A relative path that stays inside the folder by its letters alone.
bool isPlainRelativePath(const QString &path)
{
    // Rejects empty, absolute, NUL-bearing and backslash paths before cleaning.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)) ||
        path.contains(QLatin1Char('\\')))
        return false;
    // The path must already be in clean form: "a//b", "a/./b", "a/../b" and "a/" all clean to
    // something else and are refused, as are ".", ".." and anything starting with "../".
    const QString cleaned = QDir::cleanPath(path);
    return cleaned == path && cleaned != QLatin1String(".") && cleaned != QLatin1String("..") &&
           !cleaned.startsWith(QLatin1String("../"));
}

// Throws JournalError instead of returning a bad path, so ParseJournal never yields a path that
// leaves the folder by its letters.
QString requirePath(const QByteArray &field)
{
    const QString path = decodeField(field);
    if (!isPlainRelativePath(path))
        throw JournalError(Message(msg::mssjournalpath, {path}));
    return path;
}

QByteArray encodePath(const QString &path) { return path.isEmpty() ? QByteArray("-") : encodeField(path); }

} // namespace

// Opens the folder by path (links on the way are followed); an open failure is ignored, and so is
// the fsync result.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

JournalContents ParseJournal(const QByteArray &bytes)
{
    JournalContents contents;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            break; // cut short: the step it describes was never begun
        const QByteArray line = bytes.mid(start, end - start);
        start = end + 1;
        // The shortest valid line is 8 CRC digits, a blank and a one-letter step; anything shorter
        // ends the journal, like a CRC mismatch below.
        if (line.size() < 10 || line[8] != ' ')
            break;
        const QByteArray body = line.mid(9);
        if (crcText(body) != line.left(8))
            break;
        const QList<QByteArray> fields = body.split(' ');
        const QByteArray &step = fields[0];
        // The first intact line must be the header, with 4 fields (older journals) or 5 (with the
        // package CRC); otherwise the whole journal is refused.
        if (!contents.headerRead) {
            if (step != "H" || (fields.size() != 4 && fields.size() != 5) || fields[1] != kVersion)
                throw JournalError(Message(msg::mssjournalform));
            contents.headerRead = true;
            // Only the text "1" means all-or-nothing; any other value reads as false.
            contents.allOrNothing = fields[2] == "1";
            contents.packageName = decodeField(fields[3]);
            if (fields.size() == 5) {
                bool isNumber = false;
                // The CRC must be exactly 8 hex digits; "1a2b" parses as a number but is still
                // refused.
                const quint32 crc = fields[4].toUInt(&isNumber, 16);
                if (!isNumber || fields[4].size() != 8)
                    throw JournalError(Message(msg::mssjournalform));
                contents.packageCrc = crc;
            }
            continue;
        }
        if (step.size() != 1)
            throw JournalError(Message(msg::mssjournalstep));
        // Any letter is cast here; letters that are not listed, including a second "H", reach the
        // default case and throw.
        const auto kind = JournalStep(step[0]);
        switch (kind) {
        case JournalStep::TempFile:
        case JournalStep::NewInPlace:
        case JournalStep::CreatedFolder:
            if (fields.size() != 2)
                throw JournalError(Message(msg::mssjournalbad));
            contents.entries.push_back({kind, requirePath(fields[1]), QString()});
            break;
        case JournalStep::SavedOld:
            if (fields.size() != 3)
                throw JournalError(Message(msg::mssjournalbad));
            contents.entries.push_back({kind, requirePath(fields[1]), requirePath(fields[2])});
            break;
        case JournalStep::RecordDone:
        case JournalStep::Committed:
            contents.entries.push_back({kind, QString(), QString()});
            break;
        default:
            throw JournalError(Message(msg::mssjournalstep));
        }
    }
    return contents;
}

// Owns its TargetFolder. A slash is appended to m_target so that the prefix tests in relative()
// and namesTemporary() match only paths below the folder.
UpdateJournal::UpdateJournal(const QString &targetFolder)
    : m_target(targetFolder), m_ownFolder(std::make_unique<TargetFolder>(targetFolder)), m_folder(m_ownFolder.get())
{
    if (!m_target.endsWith(QLatin1Char('/')))
        m_target += QLatin1Char('/');
}

// Borrows `target`, which must stay alive as long as this journal.
UpdateJournal::UpdateJournal(const TargetFolder &target) : m_target(target.path()), m_folder(&target) {}

UpdateJournal::~UpdateJournal()
{
    close();
}

// Safe to call more than once: the descriptor is reset to -1 after closing.
void UpdateJournal::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString UpdateJournal::path() const { return m_target + kUpdateJournalName; }

void UpdateJournal::begin(bool allOrNothing, const QString &packageName, quint32 packageCrc)
{
    // O_EXCL makes an existing journal fail the call instead of being overwritten, and O_APPEND
    // keeps every write at the end.
    m_fd = m_folder->open(m_folder->path() + kUpdateJournalName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_APPEND,
                          0644);
    if (m_fd < 0)
        throw IoError(Message(msg::mssjournalcreate, {path(), QString::fromLocal8Bit(std::strerror(errno))}));
    try {
        writeLine("H " + QByteArray(kVersion) + ' ' + (allOrNothing ? "1" : "0") + ' ' + encodeField(packageName) +
                  ' ' + QByteArray::number(packageCrc, 16).rightJustified(8, '0'));
    } catch (const IoError &) {
        // A journal without its header names no package: it goes, so that none is left behind.
        m_folder->removeFile(m_folder->path() + kUpdateJournalName);
        close();
        throw;
    }
    // Syncs the target folder so that the journal's own directory entry survives a power loss
    // before any change is made.
    m_folder->sync();
}

// Looks up the cleaned relative form: with target "/t/", "/t/a//b.tmp" is looked up as "a/b.tmp".
bool UpdateJournal::namesTemporary(const QString &fullPath) const
{
    if (!fullPath.startsWith(m_target))
        return false;
    return m_temporaryNames.count(QDir::cleanPath(fullPath.mid(m_target.size()))) != 0;
}

QString UpdateJournal::relative(const QString &fullPath) const
{
    // Only a path the reader takes back is written: never the target folder itself, nothing
    // outside it.
    const QString path = fullPath.startsWith(m_target) ? QDir::cleanPath(fullPath.mid(m_target.size())) : QString();
    if (!isPlainRelativePath(path))
        throw IoError(Message(msg::mssupdpathout, {fullPath}));
    return path;
}

// For example, SavedOld with "/t/a" and "/t/a.old" gives "S a a.old", and RecordDone with a path,
// or SavedOld without a saved path, throws.
QByteArray UpdateJournal::stepBody(JournalStep step, const QString &fullPath, const QString &savedPath)
{
    // Each step with exactly the fields the reader expects of it.
    const bool withPath = step != JournalStep::RecordDone && step != JournalStep::Committed;
    const bool withSaved = step == JournalStep::SavedOld;
    if (withPath != !fullPath.isEmpty() || withSaved != !savedPath.isEmpty())
        throw IoError(Message(msg::mssupdpathout, {fullPath.isEmpty() ? m_target : fullPath}));
    QByteArray body(1, char(step));
    if (withPath)
        body += ' ' + encodePath(relative(fullPath));
    if (withSaved)
        body += ' ' + encodePath(relative(savedPath));
    return body;
}

void UpdateJournal::record(JournalStep step, const QString &fullPath, const QString &savedPath)
{
    if (m_fd < 0)
        return;
    // The body is built first, so a bad path throws before anything is written.
    const QByteArray body = stepBody(step, fullPath, savedPath);
    if (step == JournalStep::TempFile)
        m_temporaryNames.insert(relative(fullPath));
    writeLine(body);
}

void UpdateJournal::recordEach(JournalStep step, const QStringList &fullPaths)
{
    if (m_fd < 0 || fullPaths.isEmpty())
        return;
    std::vector<JournalEntry> steps;
    steps.reserve(size_t(fullPaths.size()));
    for (const QString &fullPath : fullPaths)
        steps.push_back({step, fullPath, QString()});
    recordAll(steps);
}

// Builds every line first: one bad path throws before any line is written. Then one write and one
// fdatasync cover the whole group, and temporary names are noted only after that write succeeded.
void UpdateJournal::recordAll(const std::vector<JournalEntry> &steps)
{
    if (m_fd < 0 || steps.empty())
        return;
    QByteArray lines;
    for (const JournalEntry &entry : steps) {
        const QByteArray body = stepBody(entry.step, entry.path, entry.saved);
        lines += crcText(body) + ' ' + body + '\n';
    }
    writeLines(lines);
    for (const JournalEntry &entry : steps) {
        if (entry.step == JournalStep::TempFile)
            m_temporaryNames.insert(relative(entry.path));
    }
}

void UpdateJournal::writeLine(const QByteArray &body)
{
    writeLines(crcText(body) + ' ' + body + '\n');
}

// Loops over partial writes and retries on EINTR. A zero-byte write counts as a failure, and the
// reported reason then comes from whatever errno holds.
void UpdateJournal::writeLines(const QByteArray &line)
{
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(m_fd, line.constData() + written, size_t(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw IoError(Message(msg::mssjournalwrite, {QString::fromLocal8Bit(std::strerror(errno))}));
        written += n;
    }
    // The data is made durable before the caller does the step the line announces.
    if (::fdatasync(m_fd) != 0)
        throw IoError(Message(msg::mssjournalsync, {QString::fromLocal8Bit(std::strerror(errno))}));
}

RecoveryOutcome RecoverInterruptedPackage(const QString &targetFolder, UpdateLog *log, const CreatedFiles *created)
{
    // Opens a TargetFolder only for this call.
    return RecoverInterruptedPackage(TargetFolder(targetFolder), log, created);
}

RecoveryOutcome RecoverInterruptedPackage(const TargetFolder &folder, UpdateLog *log, const CreatedFiles *created)
{
    // Every step goes through the target folder's descriptor and follows no link: a journal
    // whose set-aside entry is a link changes nothing but that link.
    const QString &target = folder.path();
    RecoveryOutcome outcome;
    const QString journalPath = target + kUpdateJournalName;
    const std::optional<struct stat> journalInfo = folder.status(journalPath);
    // No journal means nothing to recover: found stays false.
    if (!journalInfo)
        return outcome;
    outcome.found = true;
    if (!S_ISREG(journalInfo->st_mode))
        throw JournalError(Message(msg::mssjournalnotfile, {journalPath}));
    QFile file;
    // Opened through the folder with O_NOFOLLOW; QFile borrows the descriptor, and journalFd
    // closes it.
    const UniqueFd journalFd(folder.open(journalPath, O_RDONLY));
    if (!journalFd.isValid() || !file.open(journalFd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw JournalError(Message(msg::mssjournalread, {journalPath}));
    const JournalContents contents = ParseJournal(file.readAll());
    file.close();
    outcome.packageName = contents.packageName;
    outcome.packageCrc = contents.packageCrc;
    outcome.allOrNothing = contents.allOrNothing;

    // Entries before `committedEnd` stand; those after it are rolled back.
    qsizetype committedEnd = 0;
    for (qsizetype i = 0; i < qsizetype(contents.entries.size()); ++i) {
        const JournalStep step = contents.entries[size_t(i)].step;
        if (step == JournalStep::Committed || (!contents.allOrNothing && step == JournalStep::RecordDone))
            committedEnd = i + 1;
    }
    // For all-or-nothing, RecordDone lines do not count; a Committed line makes every entry stand,
    // and without one committedEnd stays 0 and everything is undone.
    if (contents.allOrNothing && committedEnd > 0)
        committedEnd = qsizetype(contents.entries.size());
    // True whenever no Committed line exists, even if some records of a non-all-or-nothing package
    // finished.
    outcome.rolledBack = std::none_of(contents.entries.begin(), contents.entries.end(),
                                      [](const JournalEntry &e) { return e.step == JournalStep::Committed; });
    // A journal without an intact header logs nothing.
    if (contents.headerRead && log)
        log->add(outcome.rolledBack && contents.allOrNothing
                     ? updatetexts::interruptedPackageUndone(contents.packageName)
                     : updatetexts::interruptedPackageRepaired(contents.packageName));

    // A path is acted on only while it still leads into the target folder.
    auto inside = [&](const QString &relative) { return recordPathInTarget(folder, relative); };
    auto exists = [&](const QString &full) { return folder.exists(full); };
    // Removes a file or link, never a folder.
    auto removeFileEntry = [&](const QString &full) {
        const std::optional<struct stat> info = folder.status(full);
        if (info && !S_ISDIR(info->st_mode))
            folder.removeFile(full);
    };
    // A temporary name goes only while it holds what this run created there (when the run that
    // wrote the journal says what that was).
    auto removeTemporary = [&](const QString &full) {
        // With `created`, a name whose device and inode differ from what this run created is left
        // alone.
        if (created) {
            const auto found = created->find(full);
            const std::optional<struct stat> info = folder.status(full);
            if (found == created->end() || !info || info->st_dev != found->second.device ||
                info->st_ino != found->second.inode)
                return;
        }
        removeFileEntry(full);
    };
    // A set-aside folder held nothing but empty folders; files that came into it since stay.
    auto removeSaved = [&](const QString &saved) {
        if (folder.isRealFolder(saved))
            folder.removeEmptyFolderTree(saved);
        else if (exists(saved))
            folder.removeFile(saved);
    };
    // Each folder something was renamed or removed in, synced once at the end (a package of
    // many files names the same folders and temporary names many times).
    std::map<QString, QString> touched; // folder -> a path in it
    auto touch = [&](const QString &full) { touched.emplace(QFileInfo(full).path(), full); };

    // Paths that get their old file back in the rolled-back part, so that NewInPlace below does
    // not remove the restored file.
    std::set<QString> restoredPaths;
    for (qsizetype i = committedEnd; i < qsizetype(contents.entries.size()); ++i) {
        const JournalEntry &entry = contents.entries[size_t(i)];
        if (entry.step == JournalStep::SavedOld)
            restoredPaths.insert(entry.path);
    }
    // Newest first, so that steps are undone in the opposite order to the one in which they were
    // done. For "S a a.old" followed by "N a", the rename of a.old back to a replaces the new
    // file.
    for (qsizetype i = qsizetype(contents.entries.size()) - 1; i >= committedEnd; --i) {
        const JournalEntry &entry = contents.entries[size_t(i)];
        // RecordDone and Committed carry no path, and a path that no longer leads inside the
        // target is skipped.
        const std::optional<QString> full = entry.path.isEmpty() ? std::nullopt : inside(entry.path);
        if (!full)
            continue;
        switch (entry.step) {
        case JournalStep::NewInPlace:
            // A path whose old file is renamed back needs no removal; removing it here could
            // remove that old file once it is back.
            if (!restoredPaths.count(entry.path))
                removeFileEntry(*full);
            break;
        case JournalStep::SavedOld: {
            const std::optional<QString> saved = inside(entry.saved);
            if (!saved || !exists(*saved))
                break;
            // Renaming a folder onto an existing file fails, so the file is removed and the rename
            // is tried once more; a second failure is only logged.
            if (!folder.rename(*saved, *full)) {
                removeFileEntry(*full); // a file where a folder was: the folder comes back
                if (!folder.rename(*saved, *full) && log)
                    log->add(updatetexts::cannotRestoreOriginal(*full, *saved));
            }
            break;
        }
        case JournalStep::CreatedFolder:
            // removeFolder only acts on a real folder here, never on a link that now bears the
            // name.
            if (folder.isRealFolder(*full))
                folder.removeFolder(*full);
            break;
        case JournalStep::TempFile:
            removeTemporary(*full);
            break;
        default:
            break;
        }
        // Touched even when nothing was changed; it only adds a folder to sync.
        touch(*full);
    }
    // The part that stands keeps its new files: only its set-aside entries and temporary names are
    // removed.
    for (qsizetype i = 0; i < committedEnd; ++i) {
        const JournalEntry &entry = contents.entries[size_t(i)];
        if (entry.step == JournalStep::SavedOld) {
            if (const std::optional<QString> saved = inside(entry.saved)) {
                removeSaved(*saved);
                touch(*saved);
            }
        } else if (entry.step == JournalStep::TempFile) {
            if (const std::optional<QString> temp = inside(entry.path)) {
                removeTemporary(*temp);
                touch(*temp);
            }
        }
    }
    // All renames and removals are made durable before the journal goes; a crash before this point
    // leaves the journal, and recovery runs again.
    for (const auto &touchedFolder : touched)
        folder.syncFolderOf(touchedFolder.second);
    folder.removeFile(journalPath);
    // Makes the journal's removal durable.
    folder.sync();
    return outcome;
}

} // namespace tavrin
