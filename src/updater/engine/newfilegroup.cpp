#include "updater/engine/newfilegroup.h"

#include "updater/engine/updateerrors.h"
#include "updater/engine/updatejournal.h"
#include "updater/engine/updatetexts.h"
#include "updater/package/ioerror.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <map>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

namespace texts = updatetexts;

constexpr size_t kGroupFiles = NewFileGroup::kMaxFiles;
constexpr qint64 kGroupBytes = NewFileGroup::kMaxBytes;
// Temporary names for new files are journaled in batches: the first of this many, each next one
// kReservationGrowth times as large up to a whole group (each batch is a wait on the disk: 8, 64,
// 512 and 4,096 names take four of them where doubling took ten).
constexpr size_t kFirstReservation = 8;
constexpr size_t kReservationGrowth = 8;

} // namespace

void noteCreated(CreatedFiles &created, const QString &path, int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0)
        created[path] = {info.st_dev, info.st_ino};
}

NewFileGroup::NewFileGroup(const TargetFolder &target, UpdateJournal *journal, CreatedFiles *created)
    : m_target(target), m_journal(journal), m_created(created), m_nextReservation(kFirstReservation)
{
}

NewFileGroup::~NewFileGroup()
{
    discard();
}

bool NewFileGroup::full() const
{
    return m_files.size() >= kGroupFiles || m_bytes >= kGroupBytes;
}

void NewFileGroup::add(GroupedFile file, qint64 size)
{
    m_names.insert(file.fullPath);
    m_files.push_back(std::move(file));
    m_bytes += size;
}

void NewFileGroup::discard()
{
    // Their names are in the journal in any case.
    for (const GroupedFile &file : m_files)
        m_target.removeFile(file.tempPath);
    m_files.clear();
    m_names.clear();
    m_bytes = 0;
    m_reserved.clear();
}

QString NewFileGroup::nextReservedName()
{
    if (m_reserved.empty()) {
        QStringList names;
        quint32 number = QRandomGenerator::global()->bounded(0x10000u);
        const size_t wanted = std::max(m_nextReservation, kFirstReservation);
        m_nextReservation = std::min(wanted * kReservationGrowth, kGroupFiles);
        for (quint32 tried = 0; tried < 0x10000u && size_t(names.size()) < wanted; ++tried) {
            number = (number + 1) & 0xFFFFu;
            const QString path = m_target.path() + QStringLiteral("Upd") +
                                 QString::number(number, 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                                 QStringLiteral(".tmp");
            if (!m_target.exists(path))
                names.append(path);
        }
        if (names.isEmpty())
            throw EDifferenceError(texts::cannotCreateTempName());
        if (m_journal) {
            try {
                m_journal->recordEach(JournalStep::TempFile, names);
            } catch (const IoError &failure) {
                throw EDifferenceError(texts::fileMayBeInUse(failure.message()));
            }
        }
        m_reserved.assign(names.rbegin(), names.rend());
    }
    QString path = m_reserved.back();
    m_reserved.pop_back();
    return path;
}

TempFile NewFileGroup::createTempFile()
{
    for (;;) {
        const QString path = nextReservedName();
        const int fd = m_target.open(path, O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            if (m_created)
                noteCreated(*m_created, path, fd);
            return {path, UniqueFd(fd)};
        }
        if (errno != EEXIST)
            throw EDifferenceError(
                texts::fileMayBeInUse(QStringLiteral("%1: %2").arg(texts::printable(path), systemReason(errno))));
    }
}

void NewFileGroup::place(bool undoable, bool stopAtFailure,
                         const std::function<void(const GroupedFile &file, const QString &placedAs)> &placed,
                         const std::function<void(const GroupedFile &file, const Message &reason, bool groupFailed)> &failed)
{
    if (m_files.empty())
        return;
    std::vector<GroupedFile> group;
    group.swap(m_files);
    m_names.clear();
    m_bytes = 0;

    // 1. Every content of the group is durable before any of them takes its name, so that after a
    // power loss each file is there whole or not at all, and a replaced file is its old or its
    // new version. The files lie in the target folder, so one syncfs of its file system writes
    // them all (with their sizes, times and modes) and waits for the disk; it fails when any
    // write-back on that file system failed since the target was opened, which fails the whole
    // group rather than let a file of it in unchecked.
    std::optional<Message> groupFailure;
    if (::syncfs(m_target.fd()) != 0)
        groupFailure = texts::fileMayBeInUse(systemReason(errno));
    // 2. All or nothing: each old version gets a journaled temporary name to be set aside under,
    // and the whole group (set-asides and places, in order) is journaled in one durable step
    // before the first rename, so that undoing it (now or in the next run) puts every old
    // version back and removes every new file that got in.
    if (!groupFailure && undoable) {
        try {
            for (GroupedFile &file : group) {
                // A name something else (another temporary file of this run) took since it
                // was journaled is passed over.
                while (file.replaces && (file.savedPath.isEmpty() || m_target.exists(file.savedPath)))
                    file.savedPath = nextReservedName();
            }
        } catch (const EDifferenceError &failure) {
            groupFailure = failure.message();
        }
    }
    if (!groupFailure && undoable && m_journal) {
        std::vector<JournalEntry> steps;
        steps.reserve(group.size() * 2);
        for (const GroupedFile &file : group) {
            if (file.replaces)
                steps.push_back({JournalStep::SavedOld, file.fullPath, file.savedPath});
            steps.push_back({JournalStep::NewInPlace, file.fullPath, QString()});
        }
        try {
            m_journal->recordAll(steps);
        } catch (const IoError &failure) {
            groupFailure = texts::fileMayBeInUse(failure.message());
        }
    }
    // 3. The renames in order. A free name taken meanwhile is never replaced; a replaced file's
    // new version takes its name in one step (the old version set aside just before it, with all
    // or nothing), so that the name never lacks a whole version.
    std::map<QString, QString> folders; // folder -> a path in it
    for (size_t i = 0; i < group.size(); ++i) {
        GroupedFile &file = group[i];
        std::optional<Message> failure = groupFailure;
        QString placedAs = file.fullPath;
        if (!failure && !file.replaces) {
            if (!m_target.renameNoReplace(file.tempPath, file.fullPath))
                failure = texts::cannotReplaceFile();
        } else if (!failure) {
            if (undoable) {
                if (m_target.renameNoReplace(file.fullPath, file.savedPath)) {
                    file.setAside = true;
                    folders.emplace(QFileInfo(file.savedPath).path(), file.savedPath);
                    folders.emplace(QFileInfo(file.fullPath).path(), file.fullPath);
                } else {
                    failure = texts::cannotDeleteOldFile();
                }
            }
            if (!failure && !m_target.rename(file.tempPath, file.fullPath)) {
                failure = texts::cannotReplaceFile();
                if (file.newNameAllowed) {
                    const QString newNamePath = QFileInfo(file.fullPath).path() + QStringLiteral("/New_") +
                                                QFileInfo(file.fullPath).fileName();
                    try {
                        if (undoable && m_journal)
                            m_journal->record(JournalStep::NewInPlace, newNamePath);
                        if (m_target.rename(file.tempPath, newNamePath)) {
                            failure.reset();
                            placedAs = newNamePath;
                        }
                    } catch (const IoError &) {
                        // Not journaled: not taken.
                    }
                }
            }
        }
        if (failure) {
            m_target.removeFile(file.tempPath);
            if (stopAtFailure) {
                for (size_t rest = i + 1; rest < group.size(); ++rest)
                    m_target.removeFile(group[rest].tempPath);
                failed(file, *failure, groupFailure.has_value());
                return;
            }
            failed(file, *failure, groupFailure.has_value());
            continue;
        }
        folders.emplace(QFileInfo(placedAs).path(), placedAs);
        placed(file, placedAs);
    }
    // 4. Each folder once: the renames are durable before the next journal step (the next group's
    // temporary names, which may reuse these, or the commit).
    for (const auto &folder : folders)
        m_target.syncFolderOf(folder.second);
}

} // namespace tavrin
