// The desk window's icons: their positions (shown and stored), dragging and snapping them to the
// grid, launching their targets, and files dropped on the desk.

#include "desk/window/formmain.h"

#include "common/desktop/launcher.h"
#include "desk/layout/deskgeometry.h"
#include "desk/layout/grid.h"
#include "desk/layout/monitorlayout.h"
#include "desk/layout/shortcutplacement.h"
#include "desk/store/desktable.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/launchguard.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cstdio>
#include <vector>

namespace tavrin {

// ---- icons -----------------------------------------------------------------------------------

QPoint Formmain::storedPosition(int slot) const
{
    const ShownElsewhere &elsewhere = m_shownElsewhere.at(std::size_t(slot - 1));
    const QPoint position = Image(slot)->pos();
    return elsewhere.active && elsewhere.shown == position ? elsewhere.stored : position - m_origin;
}

void Formmain::placeShortcutsInWindow()
{
    std::vector<StoredShortcut> stored;
    stored.reserve(kSlotCount);
    for (int slot = 1; slot <= kSlotCount; ++slot)
        stored.push_back({!Image(slot)->isHidden(), storedPosition(slot)});
    // In desk coordinates over the monitors covered; the window shows them m_origin further.
    const std::vector<QPoint> shown =
        placeShortcutsOnMonitors(placementMonitors(), stored, shortcutExtent(fontMetrics().height()));
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const std::size_t i = std::size_t(slot - 1);
        if (!stored[i].shown)
            continue;
        m_shownElsewhere[i] = {shown[i] != stored[i].position, stored[i].position, shown[i] + m_origin};
        Image(slot)->move(shown[i] + m_origin);
        Label(slot)->move(shown[i] + m_origin + kCaptionOffset);
    }
}

void Formmain::iconMousePressed(int slot, QPoint position, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    m_iconPress = IconPress{slot, Image(slot)->mapToParent(position), false};
}

void Formmain::iconMouseMoved(int slot, QPoint position, Qt::MouseButtons buttons)
{
    if (buttons & Qt::LeftButton) {
        if (!m_iconPress || m_iconPress->slot != slot)
            return; // the button went down elsewhere: not a drag of this icon
        // Until the pointer has gone the drag distance the press is a click: the icon stays put.
        if (!m_iconPress->dragging) {
            const QPoint travelled = Image(slot)->mapToParent(position) - m_iconPress->at;
            if (travelled.manhattanLength() < QApplication::startDragDistance())
                return;
            m_iconPress->dragging = true;
        }
        // Keeps the grab point of the icon under the pointer.
        const QPoint offset = position - kDragGrabPoint;
        Image(slot)->move(Image(slot)->pos() + offset);
        Label(slot)->move(Label(slot)->pos() + offset);
        return;
    }
    Editverk = QString::number(slot);
    Image(slot)->setToolTip(QStringLiteral("Ort: ") + m_app.table().slotField(SlotFamily::Path, slot));
}

void Formmain::iconMouseReleased(int, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    const bool dragged = m_iconPress && m_iconPress->dragging;
    m_iconPress.reset();
    // A drop snaps the icons to the grid and stores them; a click leaves everything where it is,
    // so that the second click of a double-click finds the icon where the first one did.
    if (dragged)
        AlignIconsToGrid();
}

void Formmain::AlignIconsToGrid()
{
    const DeskMonitors monitors = placementMonitors();
    const QRect extent = shortcutExtent(fontMetrics().height());
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        DeskIcon *icon = Image(slot);
        // A shortcut shown inside away from its stored place stands where the window put it.
        if (icon->isHidden() || storedPosition(slot) + m_origin != icon->pos())
            continue;
        // On the primary monitor the desk's own grid, on the others that grid extended.
        icon->move(snapAcrossMonitors(monitors, icon->pos() - m_origin, extent) + m_origin);
        Label(slot)->move(icon->pos() + kCaptionOffset);
    }
    StoreIconPositions();
}

bool Formmain::StoreIconPositions()
{
    DeskTable &table = m_app.table();
    if (!table.isOpen() || table.state() == DeskTable::State::Insert || table.isEmpty())
        return true;
    try {
        table.edit();
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const QPoint position = storedPosition(slot);
            table.setSlotIntField(SlotFamily::Left, slot, position.x());
            table.setSlotIntField(SlotFamily::Top, slot, position.y());
        }
        table.post();
        m_positionsUnstored = false;
    } catch (const StoreError &error) {
        // The store has waited the table's busy time for a lock held elsewhere (or failed
        // otherwise). The edit stays pending, and the next store (a drop, a desk switch, the
        // program's end) tries it once more; when that fails too, the icons go back where the
        // table has them, so that the screen shows what is stored.
        if (m_positionsUnstored) {
            table.cancel();
            placeIconsAsStored();
            m_positionsUnstored = false;
        } else {
            m_positionsUnstored = true;
        }
        m_app.showError(error);
        return false;
    }
    return true;
}

LaunchPlan Formmain::planSlotLaunch(int slot, const QStringList &droppedPaths) const
{
    const DeskTable &table = m_app.table();
    LaunchOptions options;
    options.droppedPaths = droppedPaths;
    options.locale = m_app.interfaceLocale();
    options.terminalVariable = qEnvironmentVariable("TERMINAL");
    return planLaunch(table.slotField(SlotFamily::Path, slot), table.slotField(SlotFamily::Param, slot), options);
}

void Formmain::placeIconsAsStored()
{
    const DeskTable &table = m_app.table();
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        DeskIcon *icon = Image(slot);
        if (icon->isHidden())
            continue;
        try {
            icon->move(QPoint(table.slotIntField(SlotFamily::Left, slot), table.slotIntField(SlotFamily::Top, slot)) +
                       m_origin);
        } catch (const StoreError &) {
            continue; // no stored place: the icon stays where it is drawn
        }
        Label(slot)->move(icon->pos() + kCaptionOffset);
    }
    // A stored place outside the window is shown inside it again.
    placeShortcutsInWindow();
}

void Formmain::storeUnstoredPositionsAtEnd()
{
    if (!m_positionsUnstored)
        return;
    m_positionsUnstored = false;
    // Nothing may wait for a click while the program ends: a failure is told on standard error.
    try {
        m_app.table().post();
    } catch (const StoreError &error) {
        std::fprintf(stderr, "tavrindesktop: %s\n", qPrintable(error.text()));
    }
}

void Formmain::launchSlot(int slot)
{
    const DeskTable &table = m_app.table();
    if (!table.isOpen() || table.isEmpty())
        return;
    launchSlotWithFiles(slot, {});
}

bool Formmain::launchSlotWithFiles(int slot, const QStringList &droppedPaths)
{
    const DeskTable &table = m_app.table();
    if (!table.isOpen() || table.isEmpty())
        return false;
    const LaunchPlan plan = planSlotLaunch(slot, droppedPaths);
    if (!droppedPaths.isEmpty() && plan.kind != LaunchKind::Execute)
        return false;
    // A launcher file that is not trusted runs only after the user's yes.
    return LaunchGuard::of(m_app, *this).run(table.slotField(SlotFamily::Path, slot), plan);
}

// ---- dropped files ---------------------------------------------------------------------------

namespace {

// The local files of a drag from a file manager (text/uri-list); empty when it carries none.
QStringList droppedLocalFiles(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

// Where the top-left of an icon dragged to `position` would be: its grab point under the pointer.
QPoint draggedIconPosition(QPoint position)
{
    return position - kDragGrabPoint;
}

} // namespace

int Formmain::slotAt(QPoint position) const
{
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const DeskIcon *icon = Image(slot);
        const DeskCaption *caption = Label(slot);
        if ((!icon->isHidden() && icon->geometry().contains(position)) ||
            (!caption->isHidden() && caption->geometry().contains(position)))
            return slot;
    }
    return 0;
}

bool Formmain::acceptsDropAt(QPoint position, const QStringList &paths) const
{
    const DeskTable &table = m_app.table();
    if (paths.isEmpty() || !table.isOpen() || table.isEmpty())
        return false;
    const int slot = slotAt(position);
    return slot == 0 || planSlotLaunch(slot, paths).kind == LaunchKind::Execute;
}

void Formmain::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDropAt(event->position().toPoint(), droppedLocalFiles(event->mimeData())))
        event->acceptProposedAction();
}

void Formmain::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDropAt(event->position().toPoint(), droppedLocalFiles(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Formmain::dropEvent(QDropEvent *event)
{
    const QPoint position = event->position().toPoint();
    const QStringList paths = droppedLocalFiles(event->mimeData());
    if (!acceptsDropAt(position, paths)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (const int slot = slotAt(position))
        launchSlotWithFiles(slot, paths);
    else
        Q_EMIT filesDropped(paths, draggedIconPosition(position) - m_origin);
}

} // namespace tavrin
