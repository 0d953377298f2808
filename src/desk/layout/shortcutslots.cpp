/*
 * Keeps the shortcut slots of a DeskTable's current desk record: it finds free slots, proposes
 * captions from paths, computes where dropped shortcuts land and copies or moves a shortcut
 * between desks. Slot fields are read and written as strings by family and slot number
 * (1..kSlotCount), with the visibility flag held as the text "true" or "false". A drop goes
 * dropPositions (snap the first cell, collect taken cells, walk the grid) and then addAt, which
 * fills the first free slots inside one edit()/post(). transferShortcut moves the table's cursor
 * with locate(), so each read or write applies to whichever desk is current at that step.
 */
#include "desk/layout/shortcutslots.h"

#include "common/desktop/desktopentry.h"
#include "common/desktop/launcher.h"
#include "desk/layout/deskgeometry.h"
#include "desk/layout/grid.h"

#include <QFileInfo>
#include <QRect>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace tavrin {

namespace {

// The flag is compared as text, and the checks differ: firstFreeSlot and takenCells treat only
// exactly "false" as hidden, so any other value counts as occupied, while standingShortcuts counts
// only exactly "true" as shown.
const QString kFalse = QStringLiteral("false");
const QString kTrue = QStringLiteral("true");

// lastIndexOf gives -1 when there is no slash, so mid(0) returns the whole string;
// "/usr/bin/firefox" has its last slash at 8 and gives mid(9) = "firefox", and a trailing slash
// gives an empty result.
QString lastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The parameters and position travel as the raw field strings, so the target receives the source's
// exact text unless placeCarriedShortcut replaces the position.
struct CarriedValues {
    QString param;
    QString left;
    QString top;
};

// Only the icon squares are compared, not the captions; QRect's right edge is x + side - 1, so two
// icons exactly kIconSide apart do not intersect.
bool iconsOverlap(QPoint a, QPoint b)
{
    return QRect(a, QSize(kIconSide, kIconSide)).intersects(QRect(b, QSize(kIconSide, kIconSide)));
}

// The shown shortcuts of the current desk's record but `except`, by their stored positions.
std::vector<QPoint> standingShortcuts(const DeskTable &table, int except)
{
    std::vector<QPoint> standing;
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (slot != except && table.slotField(SlotFamily::Visible, slot) == kTrue)
            standing.emplace_back(table.slotIntField(SlotFamily::Left, slot),
                                  table.slotIntField(SlotFamily::Top, slot));
    return standing;
}

// A copied or moved shortcut keeps its position where no shown shortcut of the target desk stands
// there; otherwise it would lie on that one and seem lost, and goes to the nearest free place of
// the grid that a drag snaps to.
void placeCarriedShortcut(CarriedValues &carried, const std::vector<QPoint> &standing)
{
    // QString::toInt gives 0 for a field that is no number, so such a position is taken as 0 on
    // that axis.
    const QPoint wanted(carried.left.toInt(), carried.top.toInt());
    const auto taken = [&](QPoint place) {
        return std::any_of(standing.begin(), standing.end(), [&](QPoint other) { return iconsOverlap(place, other); });
    };
    // For a copy onto its own desk the shown source slot is among the standing shortcuts at
    // exactly this position, so the copy always moves.
    if (!taken(wanted))
        return;
    // When every grid place is taken, nearestFreeGridPlace returns wanted itself and the carried
    // shortcut lies on the other one after all.
    const QPoint free = nearestFreeGridPlace(wanted, taken);
    carried.left = QString::number(free.x());
    carried.top = QString::number(free.y());
}

// Only sets fields; the caller brackets it with edit() and post(), and the flag is written last
// here, so a move onto its own source slot ends shown.
void writeSlot(DeskTable &table, int slot, const QString &caption, const QString &path,
               const CarriedValues &carried)
{
    table.setSlotField(SlotFamily::LabelCapt, slot, caption);
    table.setSlotField(SlotFamily::Path, slot, path);
    table.setSlotField(SlotFamily::Param, slot, carried.param);
    table.setSlotField(SlotFamily::Left, slot, carried.left);
    table.setSlotField(SlotFamily::Top, slot, carried.top);
    table.setSlotField(SlotFamily::Visible, slot, kTrue);
}

// The source's position and flag are left alone; only the three properties inputs are stored.
void writeEdits(DeskTable &table, int slot, const SlotEdits &edits)
{
    table.setSlotField(SlotFamily::LabelCapt, slot, edits.caption);
    table.setSlotField(SlotFamily::Path, slot, edits.path);
    table.setSlotField(SlotFamily::Param, slot, edits.param);
}

} // namespace

// Returns the lowest qualifying slot: with slots 1-3 "true" and 4 "false" it gives 4, and with
// alsoFree = 2 it gives 2.
int firstFreeSlot(const DeskTable &table, int alsoFree)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (slot == alsoFree || table.slotField(SlotFamily::Visible, slot) == kFalse)
            return slot;
    }
    return 0;
}

QPoint nearestFreeGridPlace(QPoint wanted, const std::function<bool(QPoint)> &taken)
{
    // The squared distance is computed in qint64, so large coordinates cannot overflow int.
    const auto distance = [&](QPoint place) {
        const qint64 dx = qint64(place.x()) - wanted.x();
        const qint64 dy = qint64(place.y()) - wanted.y();
        return dx * dx + dy * dy;
    };
    std::optional<QPoint> nearest;
    for (int top : gridRowTops())
        for (int left : gridColumnLefts()) {
            const QPoint place(left, top);
            // The strict < keeps the first of equally near places; rows form the outer loop, so
            // ties go to reading order.
            if (!taken(place) && (!nearest || distance(place) < distance(*nearest)))
                nearest = place;
        }
    return nearest.value_or(wanted);
}

int hoveredSlotNumber(const QString &text)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // The text must equal QString::number(slot) exactly, so "01", " 1" or "49" all give 0.
        if (text == QString::number(slot))
            return slot;
    }
    return 0;
}

QString proposeFileName(const QString &path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a leading-dot name whole and -1 means no dot; "archive.tar.gz" gives
    // "archive.tar".
    return dot > 0 ? name.left(dot) : name;
}

QString proposeFolderName(const QString &path)
{
    return lastComponent(path);
}

QString proposeShortcutName(const QString &path, const QString &locale)
{
    // An unreadable launcher file, or one whose localized Name is blank, falls through to the
    // folder and file rules.
    if (isLauncherFile(path)) {
        if (const auto entry = DesktopEntry::read(path)) {
            const QString name = entry->localizedValue(QStringLiteral("Name"), locale).trimmed();
            if (!name.isEmpty())
                return name;
        }
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        QString folder = path;
        // Trailing slashes are chopped, so "/home/user/" proposes "user"; size() > 1 keeps "/"
        // itself, which proposes an empty name.
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        return proposeFolderName(folder);
    }
    return proposeFileName(path);
}

namespace {

// The next grid cell to the right of `cell`, or the first of the next row (the top row after
// the last) when the row ends at the desk's width.
QPoint nextCell(QPoint cell, QSize deskSize)
{
    const int left = snapIconLeft(cell.x() + kGridStep);
    // The left > cell.x() test stops a step that snaps back onto the same column from repeating
    // forever; past the right edge the walk wraps to the next row.
    if (left > cell.x() && left + kIconSide <= deskSize.width())
        return QPoint(left, cell.y());
    int top = snapIconTop(cell.y() + kGridStep);
    // A row past the bottom, or one that does not advance, restarts at the top row, so the walk is
    // a cycle over the desk.
    if (top <= cell.y() || top + kIconSide > deskSize.height())
        top = snapIconTop(0);
    return QPoint(snapIconLeft(0), top);
}

} // namespace

namespace {

// The cells of shown shortcuts of the current desk record.
QSet<std::pair<int, int>> takenCells(const DeskTable &table)
{
    QSet<std::pair<int, int>> taken;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Taken cells are exact stored coordinates, so a shortcut stored off the grid blocks no
        // cell of the walk.
        if (table.slotField(SlotFamily::Visible, slot) == kFalse)
            continue;
        // A place that is no number takes no cell (drawing reports it).
        bool leftOk = false;
        bool topOk = false;
        const int left = table.slotField(SlotFamily::Left, slot).toInt(&leftOk);
        const int top = table.slotField(SlotFamily::Top, slot).toInt(&topOk);
        if (leftOk && topOk)
            taken.insert({left, top});
    }
    return taken;
}

// `count` free cells from `first` on, each further one `next` of the one before; where the walk
// comes back to where it began, the remaining ones stand at the first cell.
QList<QPoint> walkCells(QSet<std::pair<int, int>> taken, QPoint first, const std::function<QPoint(QPoint)> &next,
                        int count)
{
    // Every cell of the grid is visited at most once before the walk is back where it began.
    constexpr int kMaxCells = 40 * 20;
    QList<QPoint> positions;
    QPoint cell = first;
    // taken is a copy, so marking a handed-out cell stays local to this walk and no cell is given
    // twice.
    for (int visited = 0; positions.size() < count && visited < kMaxCells; ++visited) {
        if (!taken.contains({cell.x(), cell.y()})) {
            positions << cell;
            taken.insert({cell.x(), cell.y()});
        }
        cell = next(cell);
        // Back at the start, every cell the walk can reach has been seen and no further free cell
        // can appear.
        if (cell == first && visited > 0)
            break;
    }
    // With count 3 and one free cell the result is [free cell, first, first], where first may be a
    // taken cell.
    while (positions.size() < count)
        positions << first;
    return positions;
}

} // namespace

QList<QPoint> dropPositions(const DeskTable &table, QPoint iconPosition, QSize deskSize, int count)
{
    // The first cell is the snapped drop point even when taken; the walk then skips it.
    const QPoint first(snapIconLeft(iconPosition.x()), snapIconTop(iconPosition.y()));
    return walkCells(takenCells(table), first, [deskSize](QPoint cell) { return nextCell(cell, deskSize); }, count);
}

QList<QPoint> dropPositions(const DeskTable &table, QPoint iconPosition, const DeskMonitors &monitors,
                            const QRect &extent, int count)
{
    // The drag's grab point decides the monitor, not the icon's top-left; monitorAt's -1 (on no
    // monitor) and 0 (the primary) both take the single-screen rule.
    const int monitor = monitorAt(monitors, iconPosition + kDragGrabPoint);
    if (monitor <= 0) {
        const QSize primary = monitors.areas.empty() ? QSize() : monitors.areas.front().size();
        return dropPositions(table, iconPosition, primary, count);
    }
    // That monitor's places of the extended grid, row by row from the top.
    const QRect &area = monitors.areas.at(std::size_t(monitor));
    std::vector<QPoint> cells;
    // Only places whose extent lies wholly on this one monitor are kept, in gridPlacesOnMonitors'
    // order, so a place straddling two monitors is never used here.
    for (const QPoint &place : gridPlacesOnMonitors(monitors, extent))
        if (area.contains(extent.translated(place)))
            cells.push_back(place);
    const auto next = [&cells](QPoint cell) {
        const auto at = std::find(cells.begin(), cells.end(), cell);
        // A cell missing from the list, or the last one, leads to the first place; when the
        // snapped start is not in the list the walk never comes back to it and ends at the visit
        // limit instead.
        if (at == cells.end() || at + 1 == cells.end())
            return cells.empty() ? cell : cells.front();
        return *(at + 1);
    };
    return walkCells(takenCells(table), snapAcrossMonitors(monitors, iconPosition, extent), next, count);
}

namespace {

int addAt(DeskTable &table, const QStringList &paths, const QList<QPoint> &positions, const QString &locale)
{
    int added = 0;
    // One edit() and one post() cover all added shortcuts, so they are stored together.
    table.edit();
    for (const QString &path : paths) {
        // Each filled slot becomes "true", so the next path gets the next free slot; positions has
        // exactly one entry per path, indexed by added.
        const int slot = firstFreeSlot(table);
        // A full desk stops the loop, yet the shortcuts added so far are still posted.
        if (slot == 0)
            break;
        table.setSlotField(SlotFamily::Path, slot, path);
        table.setSlotField(SlotFamily::Param, slot, QString());
        table.setSlotField(SlotFamily::LabelCapt, slot, insertWrapBlank(proposeShortcutName(path, locale)));
        table.setSlotIntField(SlotFamily::Left, slot, positions.at(added).x());
        table.setSlotIntField(SlotFamily::Top, slot, positions.at(added).y());
        table.setSlotField(SlotFamily::Visible, slot, kTrue);
        ++added;
    }
    table.post();
    return added;
}

} // namespace

int addDroppedShortcuts(DeskTable &table, const QStringList &paths, QPoint iconPosition, QSize deskSize,
                        const QString &locale)
{
    return addAt(table, paths, dropPositions(table, iconPosition, deskSize, int(paths.size())), locale);
}

int addDroppedShortcuts(DeskTable &table, const QStringList &paths, QPoint iconPosition,
                        const DeskMonitors &monitors, const QRect &extent, const QString &locale)
{
    return addAt(table, paths, dropPositions(table, iconPosition, monitors, extent, int(paths.size())), locale);
}

QString insertWrapBlank(const QString &name)
{
    // With index 14 and width 30: a 15-character name stays, a 20-character name becomes 14 +
    // blank + 6 = 21 characters, and a 30-character name stays because 31 would overflow.
    if (name.size() <= kWrapBlankIndex + 1 || name.size() + 1 > kCaptionWidth)
        return name;
    return name.left(kWrapBlankIndex) + QLatin1Char(' ') + name.mid(kWrapBlankIndex);
}

TransferResult transferShortcut(DeskTable &table, const TransferRequest &request)
{
    TransferResult result;
    const int source = request.sourceSlot;
    // Reported once at the end: the desk-name field then follows the cursor to the target desk.
    ControlsDisabled quiet(table);
    table.cancel();
    const QString sourceName = table.currentDeskName();
    // The source's position is read before locate() moves the cursor, since later reads come from
    // the target desk.
    CarriedValues carried{request.edits.param, table.slotField(SlotFamily::Left, source),
                          table.slotField(SlotFamily::Top, source)};

    if (!table.locate(request.targetDesk))
        return result; // the cursor stays on the source desk; nothing written

    // Case folding makes "Work" and "work" the same desk, which takes the same-desk path.
    const bool sameDesk = table.currentDeskName().toCaseFolded() == sourceName.toCaseFolded();
    result.caption = request.caption;
    if (sameDesk) {
        const int target = firstFreeSlot(table, request.mode == TransferMode::Move ? source : 0);
        // The width check comes before any write, so PathTooLong leaves the record untouched.
        if (target != 0 && !fitsColumnWidth(request.path, slotColumnWidth(SlotFamily::Path, target))) {
            result.outcome = TransferResult::Outcome::PathTooLong;
            result.targetSlot = target;
            return result;
        }
        table.edit();
        // The edits are stored even when the desk is full; only the copy and the flag change are
        // skipped.
        writeEdits(table, source, request.edits);
        if (target == 0) {
            table.post();
            result.outcome = TransferResult::Outcome::TargetFull;
            return result;
        }
        // For a move the source slot is left out, so the shortcut can keep its own position.
        placeCarriedShortcut(carried, standingShortcuts(table, request.mode == TransferMode::Move ? source : 0));
        if (request.mode == TransferMode::Move)
            table.setSlotField(SlotFamily::Visible, source, kFalse);
        writeSlot(table, target, request.caption, request.path, carried);
        table.post();
        result.outcome = TransferResult::Outcome::Done;
        result.targetSlot = target;
        // The caption is read back as the table now stores it.
        result.caption = table.slotField(SlotFamily::LabelCapt, target);
        return result;
    }

    const int target = firstFreeSlot(table);
    if (target != 0 && !fitsColumnWidth(request.path, slotColumnWidth(SlotFamily::Path, target))) {
        // Returning to the source desk before reporting keeps it current, as for NoSuchDesk.
        table.locate(sourceName);
        result.outcome = TransferResult::Outcome::PathTooLong;
        result.targetSlot = target;
        return result;
    }
    if (target != 0) {
        // Nothing is excluded here, because the source slot lies on another desk.
        placeCarriedShortcut(carried, standingShortcuts(table, 0));
        table.edit();
        writeSlot(table, target, request.caption, request.path, carried);
        table.post();
        result.caption = table.slotField(SlotFamily::LabelCapt, target);
    }
    // The source is freed only after the copy is posted, and only when a copy was made.
    table.locate(sourceName);
    table.edit();
    writeEdits(table, source, request.edits);
    if (target != 0 && request.mode == TransferMode::Move)
        table.setSlotField(SlotFamily::Visible, source, kFalse);
    table.post();
    // The cursor ends on the target desk on both Done and TargetFull; this locate()'s result is
    // not checked.
    table.locate(request.targetDesk);
    result.outcome = target != 0 ? TransferResult::Outcome::Done : TransferResult::Outcome::TargetFull;
    result.targetSlot = target;
    return result;
}

} // namespace tavrin
