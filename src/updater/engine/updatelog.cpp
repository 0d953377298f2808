#include "updater/engine/updatelog.h"

#include "updater/engine/updatejournal.h"
#include "updater/package/temporaryfilestream.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace tavrin {

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
}

void UpdateLog::add(const QString &entry)
{
    m_lines.append(entry.split(kLineBreak));
}

QString UpdateLog::text() const
{
    QString result;
    for (const QString &line : m_lines)
        result += line + kLineBreak;
    return result;
}

bool UpdateLog::saveToFile(const QString &path) const
{
    // Written to a new file beside the log and renamed over it: the rename replaces whatever
    // entry has the log's name (a planted link included) and never writes through a link.
    const QString folder = QFileInfo(path).absolutePath();
    QString temporary;
    try {
        temporary = CreateUniqueTemporaryFile(folder, QStringLiteral("Log"));
    } catch (const Error &) {
        return false;
    }
    QFile file(temporary);
    const QByteArray bytes = text().toUtf8();
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly) &&
                         file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!written ||
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace tavrin
