// The settings readers take whatever bytes are in the files beside the program: no input may crash
// them or make them read past it. A stream that parses also keeps its text through a rewrite.

#include "common/settings/formstorage.h"
#include "common/settings/settingsstream.h"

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

    if (const auto text = tavrin::parseSettingsStream(bytes)) {
        for (auto edit : {tavrin::SettingsEdit::DefaultDesk, tavrin::SettingsEdit::Language}) {
            const auto again = tavrin::parseSettingsStream(tavrin::settingsStreamBytes(edit, *text));
            if (text->isEmpty() ? again.has_value() : again != text)
                std::abort();
        }
    }
    (void)tavrin::parseCheckstart(bytes);
    return 0;
}
