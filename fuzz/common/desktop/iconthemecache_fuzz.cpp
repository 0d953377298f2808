// The icon-theme.cache files come from the theme folders, written by whatever tool or hand: no
// input may crash the reader or make it read past it. What a lookup returns must agree with the
// directory list the reader gave.

#include "common/desktop/iconthemecache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact-size copy, so that AddressSanitizer catches a read one byte past the end.
    const std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    const QByteArrayView bytes(copy.get(), qsizetype(size));

    const auto cache = tavrin::IconThemeCacheFile::open(bytes);
    if (!cache)
        return 0;
    const std::vector<QByteArrayView> directories = cache->directories();

    // Names to look up: a few common ones and the first strings of the input itself, which is
    // where the names of a real cache are.
    std::vector<QByteArrayView> names{"folder", "text-x-generic", "application-x-executable", "a"};
    for (qsizetype at = 0; at < bytes.size() && names.size() < 64;) {
        const qsizetype end = bytes.indexOf('\0', at);
        if (end < 0)
            break;
        if (end > at)
            names.push_back(bytes.sliced(at, end - at));
        at = end + 1;
    }
    for (const QByteArrayView name : names) {
        for (const auto &image : cache->images(name)) {
            if (image.directoryIndex >= directories.size() ||
                image.directory != directories[image.directoryIndex])
                std::abort();
        }
    }
    return 0;
}
