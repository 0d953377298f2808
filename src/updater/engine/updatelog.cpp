/*
 * Keeps the update log as a list of lines and writes it to disk. add() tells each message in the
 * log's language and splits it at CR LF, and text() joins the lines again with CR LF after each.
 * Both saveToFile overloads write that text to a temporary file in the log's folder, flush it and
 * rename it over the log. The path overload only opens the folder and hands its descriptor to the
 * other.
 */
#include "updater/engine/updatelog.h"

#include "common/lang/languagefile.h"
#include "updater/engine/targetfolder.h"
#include "updater/package/ioerror.h"
#include "updater/package/temporaryfilestream.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tavrin {

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
}

void UpdateLog::add(const Message &entry)
{
    // A trailing CR LF yields an empty last piece: "A\r\nB\r\n" adds "A", "B" and "". An entry
    // without breaks adds one line.
    m_lines.append(tell(entry).split(kLineBreak));
}

QString UpdateLog::tell(const Message &message) const
{
    return m_language ? message.text(*m_language) : message.german();
}

QString UpdateLog::text() const
{
    QString result;
    // Every line gets CR LF, the last one too, so an empty log gives an empty string.
    for (const QString &line : m_lines)
        result += line + kLineBreak;
    return result;
}

bool UpdateLog::saveToFile(const QString &path, QString *reason) const
{
    // Written to a new file beside the log and renamed over it: the rename replaces whatever
    // entry has the log's name (a planted link included) and never writes through a link. The
    // new file is written through the descriptor it was created with.
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    // With O_DIRECTORY the open fails when the folder is not a directory, and errno from that
    // failure becomes the reason.
    const UniqueFd folderFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.isValid())
        return fail(systemReason(errno));
    return saveToFile(folderFd.get(), path, reason);
}

bool UpdateLog::saveToFile(int folderFd, const QString &path, QString *reason) const
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    UniqueTemporaryFile temporary;
    try {
        temporary = CreateUniqueTemporaryFileAt(folderFd, folder, QStringLiteral("Log"));
    } catch (const IoError &failure) {
        return fail(tell(failure.message()));
    }
    const UniqueFd file(temporary.fd);
    const QByteArray tempName = QFile::encodeName(QFileInfo(temporary.path).fileName());
    const QByteArray bytes = text().toUtf8();
    qsizetype written = 0;
    // write may take fewer bytes than asked, so the loop goes on from the offset reached. EINTR
    // retries, while an error or a zero-byte write stops the loop and the short count is caught
    // below.
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    if (written < bytes.size() || ::fsync(file.get()) != 0 ||
        ::renameat(folderFd, tempName.constData(), folderFd,
                   QFile::encodeName(QFileInfo(path).fileName()).constData()) != 0) {
        // errno is saved before unlinkat can change it. Removing the temporary file on a short
        // write, a failed fsync or a failed rename leaves no stray file beside the log.
        const int error = errno;
        ::unlinkat(folderFd, tempName.constData(), 0);
        return fail(systemReason(error));
    }
    ::fsync(folderFd);
    return true;
}

} // namespace tavrin
