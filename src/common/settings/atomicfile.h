#pragma once

#include <QByteArrayView>
#include <QString>

namespace tavrin {

// Replaces the file's content in one step: the bytes go to a temporary file in the same folder,
// are flushed to disk, and the temporary file is renamed over the old one. A crash at any moment
// leaves the old file or the new one, never a part. Returns false when it could not be written.
bool writeFileAtomically(const QString &path, QByteArrayView bytes);

} // namespace tavrin
