#include "common/settings/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace tavrin {

namespace {

// The rename lives in the folder's entries: syncing the folder makes it survive a power cut, so a
// file reported as written is the new one after a restart.
void syncFolder(const QString &path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

} // namespace

bool writeFileAtomically(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path); // writes "<name>.XXXXXX" beside the file, fsyncs and renames on commit
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit())
        return false;
    syncFolder(path);
    return true;
}

} // namespace tavrin
