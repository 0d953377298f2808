#include "common/desktop/picturecache.h"

#include "common/desktop/picturefile.h"

#include <utility>

#include <sys/stat.h>

namespace tavrin {

namespace {

QSize normalSize(QSize size)
{
    return size.isEmpty() ? QSize() : size;
}

// The picture of a file as the cache keeps it. Stretched once here where that makes the picture
// smaller; a picture that would grow is kept here as decoded (the desk's background keeps one
// copy stretched to each monitor), which saves memory where several desks share it.
QImage decodeForSize(const QString &path, QSize size)
{
    QImage picture = loadPictureFile(path); // throws for a missing, unknown or broken file
    const qint64 asked = qint64(size.width()) * size.height();
    if (size.isValid() && picture.size() != size && asked <= qint64(picture.width()) * picture.height())
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace

PictureCache::PictureCache(int capacity) : m_capacity(capacity) {}

void PictureCache::decodeAhead(const QString &path, QSize size)
{
    size = normalSize(size);
    const FileStamp stamp = fileStamp(path);
    if (!stamp.exists || !S_ISREG(stamp.mode))
        return; // load() reports the missing file, or the path that is no regular file
    // The format's decoder (a plugin and its library) is loaded here, on the calling thread, and
    // the worker only decodes. When the worker loaded the plugin itself, while the window thread
    // was loading Qt's other plugins, the start-up was seen to hang now and then, and the leak
    // checker of the sanitizer builds to fail at exit. The file itself is not opened here: only the
    // worker reads it.
    loadPictureDecoder(path);
    m_ahead.emplace(Ahead{path, size, stamp, std::async(std::launch::async, decodeForSize, path, size)});
}

QImage PictureCache::load(const QString &path, QSize size)
{
    size = normalSize(size);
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
    QImage picture;
    std::optional<Ahead> ahead = std::exchange(m_ahead, std::nullopt);
    if (ahead && ahead->path == path && ahead->size == size && ahead->stamp == stamp)
        picture = ahead->picture.get(); // throws as decodeForSize() does
    else
        picture = decodeForSize(path, size);
    // A file that changed while it was read is not kept: the next load reads it again.
    if (fileStamp(path) == stamp) {
        m_entries.push_front(Entry{path, size, stamp, picture});
        while (int(m_entries.size()) > m_capacity)
            m_entries.pop_back();
    }
    return picture;
}

} // namespace tavrin
