// deskstart.ini lies beside the program where anyone may change it: no bytes may crash its reader
// or its writer, and whatever the file held before, the text the writer makes from it reads back as
// the state it wrote.

#include "common/settings/formstorage.h"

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

    (void)tavrin::parseCheckstart(bytes);
    for (const bool checked : {false, true}) {
        const QByteArray written = tavrin::checkstartIniText(bytes, checked);
        if (tavrin::parseCheckstart(written) != checked)
            std::abort();
    }
    return 0;
}
