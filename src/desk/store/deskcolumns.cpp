/*
 * Builds the fixed column layout of the desk table once, on first use, and answers name, index and
 * width queries from it. Names come from makeSlotColumn, while slot column indexes are computed
 * arithmetically, so that arithmetic and the build order in Layout must agree.
 */
#include "desk/store/deskcolumns.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace tavrin {
namespace {

// Name stem, integer flag and text width of one slot family; width 0 for the integer families.
struct Family {
    const char *name;
    bool integer;
    int width;
};

// In the order of SlotFamily and of the table.
constexpr Family kFamilies[] = {
    {"visible", false, 6}, {"path", false, 100},     {"left", true, 0},
    {"top", true, 0},      {"labelcapt", false, 30}, {"param", false, 50},
};
// Slot 1's target holds 150 characters, the other targets 100.
constexpr int kFirstPathWidth = 150;
constexpr int kDeskColumnCount = 5;

// Slot 1 has no suffix except for param: (Left, 1) gives "left", (Param, 1) "param1", (Path, 7)
// "path7".
QString makeSlotColumn(SlotFamily family, int slot)
{
    const QString name = QString::fromLatin1(kFamilies[int(family)].name);
    if (slot == 1 && family != SlotFamily::Param)
        return name;
    return name + QString::number(slot);
}

struct Layout {
    std::vector<DeskColumn> columns;
    QHash<QString, int> index;

    Layout()
    {
        columns = {
            {QStringLiteral("desktop"), false, kDeskNameWidth},
            {QStringLiteral("color"), false, 20},
            {QStringLiteral("image"), false, 100},
            {QStringLiteral("labelcolor"), false, 20},
            {QStringLiteral("bildstretch"), false, 6},
        };
        // Families outer, slots inner: each family fills 48 consecutive columns, as
        // slotColumnIndex assumes.
        for (int f = 0; f < 6; ++f) {
            for (int slot = 1; slot <= kSlotCount; ++slot) {
                int width = kFamilies[f].width;
                if (SlotFamily(f) == SlotFamily::Path && slot == 1)
                    width = kFirstPathWidth;
                columns.push_back({makeSlotColumn(SlotFamily(f), slot), kFamilies[f].integer, width});
            }
        }
        columns.push_back({QStringLiteral("defaultdesktop"), false, 30});
        // Keys are the lower-case stored names, one per column.
        for (int i = 0; i < int(columns.size()); ++i)
            index.insert(columns[i].name, i);
    }
};

const Layout &layout()
{
    // Built on the first call; a function-local static is initialised once, even across threads.
    static const Layout instance;
    return instance;
}

void checkSlot(int slot)
{
    if (slot < 1 || slot > kSlotCount)
        throw std::out_of_range("slot number outside 1..48");
}

} // namespace

QString slotColumn(SlotFamily family, int slot)
{
    checkSlot(slot);
    return makeSlotColumn(family, slot);
}

const std::vector<DeskColumn> &deskColumns()
{
    return layout().columns;
}

int deskColumnIndex(const QString &name)
{
    const auto &index = layout().index;
    auto it = index.constFind(name);
    if (it != index.constEnd())
        return *it;
    // A second lookup with the name lower-cased, so "Visible12" finds "visible12".
    it = index.constFind(name.toLower());
    return it != index.constEnd() ? *it : -1;
}

int slotColumnIndex(SlotFamily family, int slot)
{
    checkSlot(slot);
    // E.g. (Path, 1) gives 5 + 48 + 0 = 53 and (Param, 48) gives 5 + 240 + 47 = 292, leaving 293
    // for defaultdesktop.
    return kDeskColumnCount + int(family) * kSlotCount + (slot - 1);
}

bool isBlankDeskName(const QString &name)
{
    // An empty name counts as blank, because all_of over no characters is true.
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); });
}

int slotColumnWidth(SlotFamily family, int slot)
{
    return deskColumns().at(std::size_t(slotColumnIndex(family, slot))).width;
}

bool fitsColumnWidth(const QString &text, int width)
{
    // QString::size counts UTF-16 units, never fewer than code points, so the cheap test settles
    // most texts; only longer ones are counted in code points, e.g. 100 characters outside the BMP
    // are 200 units yet fit a width of 100.
    return text.size() <= width || text.toUcs4().size() <= width;
}

} // namespace tavrin
