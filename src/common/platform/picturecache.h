#pragma once

#include "common/platform/filestamp.h"

#include <QImage>
#include <QString>

#include <list>

namespace tavrin {

// Decoded picture files kept between drawings: loading a file whose stamp (inode, size,
// modification time) is unchanged gives the picture decoded before, without reading the file
// again. A file that is written again or replaced is decoded afresh. Holds the few most recently
// loaded pictures; a failed load keeps nothing and throws as loadPictureFile does.
class PictureCache {
public:
    explicit PictureCache(int capacity = 2);

    // loadPictureFile() of `path`, or its picture of last time when the file is unchanged.
    QImage load(const QString &path);
    void clear() { m_entries.clear(); }

    int size() const { return int(m_entries.size()); }
    // How many files were decoded since the cache was made.
    int decodeCount() const { return m_decodes; }

private:
    struct Entry {
        QString path;
        FileStamp stamp;
        QImage picture;
    };
    int m_capacity;
    std::list<Entry> m_entries; // most recently used first
    int m_decodes = 0;
};

} // namespace tavrin
