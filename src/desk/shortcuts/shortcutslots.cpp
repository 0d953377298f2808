/*
 * Implements the slot rules of the shortcut windows: which slot counts as free or hovered, which
 * caption a path proposes, and copying or moving a slot into the first free slot of the same or
 * another desk. transferShortcut drives the table cursor: it cancels pending edits, locates the
 * target desk, edits and posts each record in its own edit-post pair, and returns to the source
 * desk so the window's edits are stored there too. Width checks run before any write.
 */
#include "desk/shortcuts/shortcutslots.h"

namespace tavrin {

namespace {

const QString kFalse = QStringLiteral("false");
const QString kTrue = QStringLiteral("true");

// The text after the last '/', or the whole path when it has none; "/a/b/" gives an empty string.
QString lastComponent(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Slot values that travel with the shortcut besides caption and path: the edited parameters and
// the source slot's position.
struct CarriedValues {
    QString param;
    QString left;
    QString top;
};

// Fills a slot completely and marks it visible, which makes firstFreeSlot skip it afterwards.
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

// Stores only the texts edited in the window; the slot's position and visibility stay.
void writeEdits(DeskTable &table, int slot, const SlotEdits &edits)
{
    table.setSlotField(SlotFamily::LabelCapt, slot, edits.caption);
    table.setSlotField(SlotFamily::Path, slot, edits.path);
    table.setSlotField(SlotFamily::Param, slot, edits.param);
}

} // namespace

// alsoFree lets one occupied slot count as free, so a move on the same desk can reuse its own
// source slot when no lower slot is free.
int firstFreeSlot(const DeskTable &table, int alsoFree)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (slot == alsoFree || table.slotField(SlotFamily::Visible, slot) == kFalse)
            return slot;
    }
    return 0;
}

int hoveredSlotNumber(const QString &text)
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Exact match only: "01" or " 3" give 0.
        if (text == QString::number(slot))
            return slot;
    }
    return 0;
}

QString proposeFileName(const QString &path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps names that start with a dot whole: "/x/.profile" gives ".profile", while
    // "/x/a.tar.gz" gives "a.tar".
    return dot > 0 ? name.left(dot) : name;
}

QString proposeFolderName(const QString &path)
{
    return lastComponent(path);
}

QString insertWrapBlank(const QString &name)
{
    // The blank goes in only when at least two characters follow the split point and the longer
    // name still fits the caption column; otherwise the name comes back unchanged.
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
    // Drops any edit still pending on the current record, so the source values read next are the
    // stored ones.
    table.cancel();
    const QString sourceName = table.currentDeskName();
    // The parameters come from the window's edits, the position from the stored source slot.
    CarriedValues carried{request.edits.param, table.slotField(SlotFamily::Left, source),
                          table.slotField(SlotFamily::Top, source)};

    if (!table.locate(request.targetDesk))
        return result; // the cursor stays on the source desk; nothing written

    // Desk names are compared case-folded, so "Work" and "work" count as the same desk.
    const bool sameDesk = table.currentDeskName().toCaseFolded() == sourceName.toCaseFolded();
    result.caption = request.caption;
    if (sameDesk) {
        // targetSlot tells the caller which slot's width applied; nothing has been written yet, so
        // a refused path leaves both desks as they were.
        const int target = firstFreeSlot(table, request.mode == TransferMode::Move ? source : 0);
        if (target != 0 && !fitsColumnWidth(request.path, slotColumnWidth(SlotFamily::Path, target))) {
            result.outcome = TransferResult::Outcome::PathTooLong;
            result.targetSlot = target;
            return result;
        }
        table.edit();
        writeEdits(table, source, request.edits);
        // With no free slot the window's edits to the source are still posted; only the copy is
        // missing.
        if (target == 0) {
            table.post();
            result.outcome = TransferResult::Outcome::TargetFull;
            return result;
        }
        // When target equals source (a move reusing its own slot), writeSlot below sets visible
        // again, so the shortcut stays in place with its new texts.
        if (request.mode == TransferMode::Move)
            table.setSlotField(SlotFamily::Visible, source, kFalse);
        writeSlot(table, target, request.caption, request.path, carried);
        table.post();
        result.outcome = TransferResult::Outcome::Done;
        result.targetSlot = target;
        // Read back after post, so the caller gets the caption as the table stored it.
        result.caption = table.slotField(SlotFamily::LabelCapt, target);
        return result;
    }

    const int target = firstFreeSlot(table);
    if (target != 0 && !fitsColumnWidth(request.path, slotColumnWidth(SlotFamily::Path, target))) {
        // Back to the source desk before reporting, so the cursor ends where it started.
        table.locate(sourceName);
        result.outcome = TransferResult::Outcome::PathTooLong;
        result.targetSlot = target;
        return result;
    }
    // The target desk's record is edited and posted first; only then does the cursor return to the
    // source desk for its own edit and post.
    if (target != 0) {
        table.edit();
        writeSlot(table, target, request.caption, request.path, carried);
        table.post();
        result.caption = table.slotField(SlotFamily::LabelCapt, target);
    }
    table.locate(sourceName);
    table.edit();
    writeEdits(table, source, request.edits);
    // The source is hidden only when a copy was actually written.
    if (target != 0 && request.mode == TransferMode::Move)
        table.setSlotField(SlotFamily::Visible, source, kFalse);
    table.post();
    // The cursor ends on the target desk, also when it was full, so the desk-name field reported
    // at the end names the target.
    table.locate(request.targetDesk);
    result.outcome = target != 0 ? TransferResult::Outcome::Done : TransferResult::Outcome::TargetFull;
    result.targetSlot = target;
    return result;
}

} // namespace tavrin
