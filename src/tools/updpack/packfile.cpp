/*
 * Reads an input file whole for the package builder, throwing PackError when it cannot be opened,
 * is larger than MaxContentSize or is not read completely.
 */
#include "tools/updpack/packfile.h"

#include <QFile>

namespace tavrin {

QByteArray readPackFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PackError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    if (file.size() > MaxContentSize)
        throw PackError(QStringLiteral("%1 is too large for an update package (2 GiB at most)").arg(path));
    QByteArray data = file.readAll();
    // A read that returns fewer bytes than the reported size counts as failed.
    if (data.size() != file.size())
        throw PackError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return data;
}

} // namespace tavrin
