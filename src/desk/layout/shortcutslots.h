#pragma once

// The plain rules of the shortcut commands, without widgets: which slot a new shortcut takes, what
// name the wizards propose, where the wrap blank goes, and copying or moving a shortcut to another
// desk of the table.

#include "desk/layout/monitorlayout.h"
#include "desk/store/desktable.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

// The first free slot (1..48, flag exactly "false") of the current desk record; `alsoFree` (a slot
// number, or 0) counts as free whatever its flag says. 0 when no slot is free.
int firstFreeSlot(const DeskTable &table, int alsoFree = 0);

// The slot that a hovered-slot text names: "1".."48" exactly; 0 for any other text.
int hoveredSlotNumber(const QString &text);

// File wizard: the file name of `path` (after the last "/") without its extension, the part from
// the last dot unless that dot is the name's first character. "readme.txt" gives "readme",
// ".bashrc" stays ".bashrc", "firefox" stays "firefox".
QString proposeFileName(const QString &path);
// Folder wizard: the last path component (after the last "/"); "/" and any path ending in "/"
// give an empty proposal.
QString proposeFolderName(const QString &path);
// The name proposed for a shortcut to `path` (the file wizard's proposal, and the caption of a
// dropped file): a launcher file's Name in `locale` ("de", "en", "es"), where it has one;
// otherwise, for a folder, its last path component; otherwise proposeFileName().
QString proposeShortcutName(const QString &path, const QString &locale);

// Where the shortcuts dropped at one point go: the first at the grid cell of `iconPosition` (the
// icon's top-left, snapped as a dragged icon is), each further one in the next cell to the right,
// on the next row from the left edge when the row ends at `deskSize`; cells where a shown
// shortcut of the current desk stands are passed over. `count` positions; when the desk has no
// free cell left, the remaining ones stand at the first cell.
QList<QPoint> dropPositions(const DeskTable &table, QPoint iconPosition, QSize deskSize, int count);

// The same over the desk's monitors (desk coordinates, the primary first; `extent` a shortcut's
// icon and first caption line). Dropped on the primary (the drag's grab point on it, or on no
// monitor) as above, the primary's area being the desk. Dropped on another monitor, left of,
// above or beside the primary, the first at the place snapAcrossMonitors gives, each further one
// at the next place of that monitor's extended grid wholly on it (to the right, then the next row
// from the monitor's left, the top row after the last), passing over taken cells.
QList<QPoint> dropPositions(const DeskTable &table, QPoint iconPosition, const DeskMonitors &monitors,
                            const QRect &extent, int count);

// Adds a shortcut for each of `paths` to the current desk record, in the first free slots in
// order, with the name proposal (and the wizards' wrap blank) as caption, no parameters, at
// dropPositions(); posts the record once. The number of shortcuts added: fewer than the paths
// when the desk filled up. StoreError from the table reaches the caller.
int addDroppedShortcuts(DeskTable &table, const QStringList &paths, QPoint iconPosition, QSize deskSize,
                        const QString &locale);
int addDroppedShortcuts(DeskTable &table, const QStringList &paths, QPoint iconPosition,
                        const DeskMonitors &monitors, const QRect &extent, const QString &locale);

// The wizards' caption rule: a name longer than 15 characters gets a blank as its 15th character
// (the first 14 characters, a blank, the rest), so that the caption wraps under the icon. A name
// that would then no longer fit the 30 characters of the caption column stays as typed, so that no
// typed character is cut off.
QString insertWrapBlank(const QString &name);
inline constexpr int kCaptionWidth = 30;
inline constexpr int kWrapBlankIndex = 14;

// The three inputs of the properties window; they belong to the source slot.
struct SlotEdits {
    QString caption;
    QString path;
    QString param;
};

enum class TransferMode
{
    Copy,
    Move
};

struct TransferRequest {
    TransferMode mode = TransferMode::Copy;
    int sourceSlot = 0;   // slot of the current desk record
    SlotEdits edits;      // what the inputs hold for the source slot
    QString caption;      // the snapshot caption the copy or moved shortcut carries
    QString path;         // the snapshot path the copy or moved shortcut carries
    QString targetDesk;   // matched without regard to letter case
};

struct TransferResult {
    enum class Outcome
    {
        Done,       // written into `targetSlot` of the target desk
        TargetFull, // the target desk has no free slot; no flag changed on either desk
        NoSuchDesk, // no desk has that name; nothing written, the source desk stays current
        PathTooLong // the path does not fit `targetSlot`'s column (slot 1 holds longer paths than
                    // the others): nothing written, the source desk stays current
    };
    Outcome outcome = Outcome::NoSuchDesk;
    int targetSlot = 0;
    QString caption; // the caption now stored in the target slot
};

// The place of the desk's grid (the rows and columns a dragged icon snaps to) nearest to `wanted`
// for which `taken` is false, the first in reading order among equally near ones; `wanted` itself
// when every place is taken.
QPoint nearestFreeGridPlace(QPoint wanted, const std::function<bool(QPoint)> &taken);

// Copies or moves the shortcut of `request.sourceSlot` of the current desk into the first free slot
// of the target desk. The inputs' edits are stored into the source slot; the target slot gets the
// snapshot caption and path, the source slot's parameters and position, and the flag "true". Where
// a shown shortcut of the target desk stands at that position (its icon overlapping the carried
// one's; always so for a copy on its own desk), the target slot gets the nearest free place of the
// grid instead (`nearestFreeGridPlace`), so that the copy can be seen. A move
// frees the source slot (on its own desk the source slot counts as free). The copy is written
// before the source is freed, so that a failure between the two leaves the shortcut on both desks
// rather than on none. Afterwards the target desk is the current desk (also when it was full).
// StoreError from the table reaches the caller.
TransferResult transferShortcut(DeskTable &table, const TransferRequest &request);

} // namespace tavrin
