#pragma once

#include <QString>

#include <vector>

namespace tavrin {

// The record layout of the desk table: five desk columns, 48 slots of six columns each, and the
// unused last column `defaultdesktop` (294 columns in all, in this order).

constexpr int kSlotCount = 48;
constexpr int kColumnCount = 294;

enum class SlotFamily
{
    Visible,
    Path,
    Left,
    Top,
    LabelCapt,
    Param
};

// Name of the column of `family` for slot `slot` (1..48): "visible", "visible12", "left", "param1".
// The suffix is empty for slot 1, except for `param`, which always carries the number.
// Throws std::out_of_range for a slot outside 1..48.
QString slotColumn(SlotFamily family, int slot);

struct DeskColumn {
    QString name; // lower case, as stored
    bool integer; // the 96 positions (`left<n>`, `top<n>`) are integers, everything else text
    int width;    // largest number of characters a text column stores; 0 for integers
};

// All 294 columns in table order.
const std::vector<DeskColumn> &deskColumns();

// Index of a column in deskColumns(), by name without regard to letter case; -1 when unknown.
int deskColumnIndex(const QString &name);

// Index in deskColumns() of a slot column.
int slotColumnIndex(SlotFamily family, int slot);

// The number of characters a text column of slot `slot` holds (slot 1's `path` 150, the other
// paths 100); 0 for the integer columns.
int slotColumnWidth(SlotFamily family, int slot);
// Whether `text` fits a text column of `width` characters, counted as the table counts them
// (code points), so that posting stores it whole.
bool fitsColumnWidth(const QString &text, int width);

// Fixed values of the record layout.
constexpr int kDeskNameWidth = 30;

// Whether a typed desk name counts as no name: empty, or blanks (any white space) only. Such a
// name would give a desk item without a caption; other names keep their blanks as typed.
bool isBlankDeskName(const QString &name);

} // namespace tavrin
