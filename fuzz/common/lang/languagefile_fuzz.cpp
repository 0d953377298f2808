// Language files lie beside the program where anyone may change them: no bytes may crash the
// reader. What the reader finds must agree with the sections and entries it gives: every entry of
// the first section of a name (names compared as QString compares without regard to case) is found
// under its key, with the value of the key's first entry there; and an expanded message holds no
// line marker.

#include "common/lang/languagefile.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // QByteArray holds its own copy, exactly as long as the input.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const tavrin::LanguageFile file = tavrin::LanguageFile::fromBytes(bytes);

    // The cross-check compares pairs, so it looks at the first sections and entries only, to keep
    // an input of thousands of lines fast; the reader itself takes every line.
    constexpr size_t kChecked = 16;
    const auto &sections = file.sections();
    for (size_t s = 0; s < std::min(sections.size(), kChecked); ++s) {
        bool first = true;
        for (size_t earlier = 0; earlier < s && first; ++earlier)
            first = sections[earlier].name.compare(sections[s].name, Qt::CaseInsensitive) != 0;
        const auto &entries = sections[s].entries;
        for (size_t e = 0; e < std::min(entries.size(), kChecked); ++e) {
            const std::optional<QString> found = file.find(sections[s].name, entries[e].key);
            if (!first)
                continue;
            if (!found)
                std::abort(); // an entry of the section that counts was not found
            size_t firstOfKey = 0;
            while (entries[firstOfKey].key.compare(entries[e].key, Qt::CaseInsensitive) != 0)
                ++firstOfKey;
            if (*found != entries[firstOfKey].value)
                std::abort(); // not the value of the key's first entry
            if (tavrin::expandLineMarkers(*found).contains(QStringLiteral("*|*")))
                std::abort();
        }
    }
    return 0;
}
