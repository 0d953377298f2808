// The index.theme files come from the theme folders: no text may crash their reader or make it read
// past it, and what it gives must keep its promises (listed directories only, each once, with a
// positive size and scale).

#include "common/desktop/iconthemeindex.h"

#include <QSet>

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
    const QByteArrayView text(copy.get(), qsizetype(size));

    // Every other directory counts as present, so that both ways through the reader are taken.
    const auto present = [](QByteArrayView name) { return name.size() % 2 == 0; };
    const tavrin::IconThemeIndex index = tavrin::parseIconThemeIndex(text, present);
    if (index.names.size() != index.directories.size())
        std::abort();
    QSet<QByteArrayView> seen;
    for (size_t i = 0; i < index.names.size(); ++i) {
        const QByteArrayView name = index.names[i];
        const auto &directory = index.directories[i];
        if (!present(name) || seen.contains(name) || directory.size <= 0 || directory.scale < 1 ||
            directory.path != QString::fromUtf8(name) || name.data() < text.data() ||
            name.data() + name.size() > text.data() + text.size())
            std::abort();
        seen.insert(name);
    }
    return 0;
}
