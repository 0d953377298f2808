#include "common/desktop/picturecache.h"

#include "common/desktop/picturefile.h"

namespace tavrin {

PictureCache::PictureCache(int capacity) : m_capacity(capacity) {}

QImage PictureCache::load(const QString &path, QSize size)
{
    if (size.isEmpty())
        size = QSize();
    const FileStamp stamp = fileStamp(path);
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->path != path || entry->size != size)
            continue;
        if (stamp.exists && entry->stamp == stamp) {
            m_entries.splice(m_entries.begin(), m_entries, entry);
            return m_entries.front().picture;
        }
        m_entries.erase(entry);
        break;
    }
    ++m_decodes;
    QImage picture = loadPictureFile(path); // throws for a missing, unknown or broken file
    // Stretched once here where that makes the picture smaller; a picture that would grow is
    // kept as decoded and stretched while it is painted, which costs little and saves memory.
    const qint64 asked = qint64(size.width()) * size.height();
    if (size.isValid() && picture.size() != size && asked <= qint64(picture.width()) * picture.height())
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A file that changed while it was read is not kept: the next load reads it again.
    if (fileStamp(path) == stamp) {
        m_entries.push_front(Entry{path, size, stamp, picture});
        while (int(m_entries.size()) > m_capacity)
            m_entries.pop_back();
    }
    return picture;
}

} // namespace tavrin
