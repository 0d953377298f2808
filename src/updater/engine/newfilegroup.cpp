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

// New files written before their group is made durable and renamed into place: at most this
// many, or this many bytes.
constexpr size_t kGroupFiles = 1024;
constexpr qint64 kGroupBytes = 64 * 1024 * 1024;
// Temporary names for new files are journaled in batches: the first of this many, each next one
// twice as large up to a whole group.
constexpr size_t kFirstReservation = 8;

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

void NewFileGroup::add(const QString &tempPath, const QString &fullPath, qint64 size)
{
    m_files.push_back({tempPath, fullPath});
    m_names.insert(fullPath);
    m_bytes += size;
}

void NewFileGroup::discard()
{
    // Their names are in the journal in any case.
    for (const File &file : m_files)
        m_target.removeFile(file.tempPath);
    m_files.clear();
    m_names.clear();
    m_bytes = 0;
    m_reserved.clear();
}

TempFile NewFileGroup::createTempFile()
{
    for (;;) {
        if (m_reserved.empty()) {
            QStringList names;
            quint32 number = QRandomGenerator::global()->bounded(0x10000u);
            const size_t wanted = std::max(m_nextReservation, kFirstReservation);
            m_nextReservation = std::min(wanted * 2, kGroupFiles);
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
        const QString path = m_reserved.back();
        m_reserved.pop_back();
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

void NewFileGroup::place(bool journalPlacement, bool stopAtFailure,
                         const std::function<void(const QString &fullPath)> &placed,
                         const std::function<void(const QString &fullPath, const Message &reason, bool groupFailed)> &failed)
{
    if (m_files.empty())
        return;
    std::vector<File> group;
    group.swap(m_files);
    m_names.clear();
    m_bytes = 0;

    // 1. Every content of the group is durable before any of them takes its name, so that after a
    // power loss each file is there whole or not at all. The files lie in the target folder, so
    // one syncfs of its file system writes them all (with their sizes and times) and waits for
    // the disk; it fails when any write-back on that file system failed since the target was
    // opened, which fails the whole group rather than let a file of it in unchecked.
    std::optional<Message> groupFailure;
    if (::syncfs(m_target.fd()) != 0)
        groupFailure = texts::fileMayBeInUse(systemReason(errno));
    // 2. All or nothing: the group is journaled as put in place, one durable step, before the
    // first rename, so that undoing it (now or in the next run) removes every file that got in.
    if (!groupFailure && journalPlacement && m_journal) {
        QStringList paths;
        for (const File &file : group)
            paths.append(file.fullPath);
        try {
            m_journal->recordEach(JournalStep::NewInPlace, paths);
        } catch (const IoError &failure) {
            groupFailure = texts::fileMayBeInUse(failure.message());
        }
    }
    // 3. The renames in order; a name taken meanwhile is never replaced.
    std::map<QString, QString> folders; // folder -> a path in it
    for (size_t i = 0; i < group.size(); ++i) {
        const File &file = group[i];
        std::optional<Message> failure = groupFailure;
        if (!failure && !m_target.renameNoReplace(file.tempPath, file.fullPath))
            failure = texts::cannotReplaceFile();
        if (failure) {
            m_target.removeFile(file.tempPath);
            if (stopAtFailure) {
                for (size_t rest = i + 1; rest < group.size(); ++rest)
                    m_target.removeFile(group[rest].tempPath);
                failed(file.fullPath, *failure, groupFailure.has_value());
                return;
            }
            failed(file.fullPath, *failure, groupFailure.has_value());
            continue;
        }
        folders.emplace(QFileInfo(file.fullPath).path(), file.fullPath);
        placed(file.fullPath);
    }
    // 4. Each folder once: the renames are durable before the next journal step (the next group's
    // temporary names, which may reuse these, or the commit).
    for (const auto &folder : folders)
        m_target.syncFolderOf(folder.second);
}

} // namespace tavrin
