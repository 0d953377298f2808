#pragma once

#include "common/platform/filestamp.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <future>
#include <list>
#include <optional>

namespace tavrin {

// Decoded (and scaled) picture files kept between drawings: loading a file whose stamp (inode,
// size, modification time) is unchanged, for the same size, gives the picture made before, without
// reading the file again. A file that is written again or replaced is decoded afresh. A picture
// larger than the asked size is kept only at that size, not as decoded, so that a stretched
// background costs at most one picture of the screen's size. Holds the few most recently loaded
// pictures; a failed load keeps nothing and throws as loadPictureFile does.
class PictureCache {
public:
    explicit PictureCache(int capacity = 2);

    // loadPictureFile() of `path`, scaled smoothly to `size` when that is given (not empty) and
    // holds no more pixels than the picture (a smaller picture comes as decoded, for the painter to
    // stretch); or the same picture as last time when the file is unchanged.
    QImage load(const QString &path, QSize size = QSize());
    // Starts decoding `path` for `size` on a worker thread while the caller goes on; the next
    // load() of the same path and size takes that picture (waiting for the worker if it is not
    // done yet) when the file has not changed meanwhile, or decodes afresh otherwise.
    void decodeAhead(const QString &path, QSize size = QSize());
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
    struct Ahead {
        QString path;
        QSize size;
        FileStamp stamp;
        std::future<QImage> picture;
    };
    int m_capacity;
    std::list<Entry> m_entries; // most recently used first
    std::optional<Ahead> m_ahead;
    int m_decodes = 0;
};

} // namespace tavrin
