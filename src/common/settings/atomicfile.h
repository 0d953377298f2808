#pragma once

#include <QByteArrayView>
#include <QString>

namespace tavrin {

// Replaces the file's content in one step: the bytes go to a temporary file in the same folder,
// are flushed to disk, the temporary file is renamed over the old one, and the folder is flushed so
// that the rename is on disk too. A crash at any moment leaves the old file or the new one, never a
// part; once this returns true, the new one. Returns false when it could not be written.
bool writeFileAtomically(const QString &path, QByteArrayView bytes);

} // namespace tavrin
