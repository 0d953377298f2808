#include "common/settings/atomicfile.h"

#include <QSaveFile>

namespace tavrin {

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
    return file.commit();
}

} // namespace tavrin
