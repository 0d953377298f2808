// The import reader takes whatever file the user names: no bytes may crash it, and what it
// accepts must fit the desk table (every text within its column, every picture a picture).

#include "desk/store/deskcolumns.h"
#include "desk/store/deskexport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const tavrin::DeskExport read = tavrin::readDeskExport(bytes, QStringLiteral("fuzz.tavrindesks"));
        const auto &columns = tavrin::deskColumns();
        for (const tavrin::ExportedDesk &desk : read.desks) {
            if (desk.values.size() != columns.size() || tavrin::isBlankDeskName(desk.name()))
                std::abort();
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (!columns[i].integer && !tavrin::fitsColumnWidth(desk.values[i], columns[i].width))
                    std::abort();
            if (!desk.picture.isEmpty() && tavrin::pictureSuffix(desk.picture).isEmpty())
                std::abort();
        }
    } catch (const tavrin::StoreError &) {
        // A refusal with its message: what bad files get.
    }
    return 0;
}
