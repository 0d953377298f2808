// Feeds arbitrary bytes as a decoded package content to the section and record walk, and as a
// whole Upd file to the header reader. Both must refuse what does not fit, never overrun.
#include "updater/package/updfile.h"

#include <QBuffer>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (const auto entries = tavrin::ListPackageContent(buffer)) {
        for (const tavrin::PackageEntry &entry : *entries) {
            if (entry.payloadOffset < 0 || entry.payloadSize < 0 ||
                entry.payloadOffset + entry.payloadSize > bytes.size())
                __builtin_trap(); // a listed payload always lies inside the content
            (void)entry.record.relativePath();
        }
    }
    buffer.seek(0);
    (void)tavrin::ReadUpdHeader(buffer);
    return 0;
}
