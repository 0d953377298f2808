#pragma once

#include "common/platform/filestamp.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <list>

namespace tavrin {

// Decoded (and scaled) picture files kept between drawings: loading a file whose stamp (inode,
// size, modification time) is unchanged, at the same size, gives the picture made before, without
// reading the file again. A file that is written again or replaced is decoded afresh. Only the
// picture at the asked size is kept, not the decoded original, so that a stretched background
// costs one screen-sized picture. Holds the few most recently loaded pictures; a failed load keeps
// nothing and throws as loadPictureFile does.
class PictureCache {
public:
    explicit PictureCache(int capacity = 2);

    // loadPictureFile() of `path`, stretched smoothly to `size` when that is given (not empty) and
    // differs from the picture's own size; or the same picture as last time when the file is
    // unchanged.
    QImage load(const QString &path, QSize size = QSize());
    void clear() { m_entries.clear(); }

    int size() const { return int(m_entries.size()); }
    // How many files were decoded since the cache was made.
    int decodeCount() const { return m_decodes; }

private:
    struct Entry {
        QString path;
        QSize size;
        FileStamp stamp;
        QImage picture;
    };
    int m_capacity;
    std::list<Entry> m_entries; // most recently used first
    int m_decodes = 0;
};

} // namespace tavrin
