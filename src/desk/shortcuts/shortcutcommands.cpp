/*
 * Runs the desk window's shortcut commands: each handler checks the desk table and, where needed,
 * the hovered slot, builds its window on the stack and hands it to m_run, which by default runs it
 * modally. Dropped files become shortcuts without any window. The icon-menu commands and drops
 * first call StoreIconPositions and stop when it fails, so the stored positions are current before
 * a window or drop touches the record.
 */
#include "desk/shortcuts/shortcutcommands.h"

#include "common/lang/messagekeys.h"
#include "desk/desks/formstart.h"
#include "desk/shortcuts/formloeschenbest.h"
#include "desk/shortcuts/formshortcut.h"
#include "desk/layout/shortcutplacement.h"
#include "desk/layout/shortcutslots.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QAction>
#include <QComboBox>

namespace tavrin {

Formverkedit::DeskList settingsDeskList(std::function<const Formstart *()> formstart, const Formmain &main)
{
    // main is captured by reference, so the desk window must outlive the returned list.
    return [formstart = std::move(formstart), &main] {
        QStringList names;
        if (const Formstart *window = formstart()) {
            for (int i = 0; i < window->ComboBox1->count(); ++i)
                names << window->ComboBox1->itemText(i);
        }
        // No settings window yet, or an empty combo box, falls back to ListBox1.
        return names.isEmpty() ? main.ListBox1 : names;
    };
}

// By default a window runs in its own modal loop through exec; setModalRun replaces this.
ShortcutCommands::ShortcutCommands(DeskApplication &app, Formmain &main, BrowseService &browse,
                                   Formverkedit::DeskList deskList)
    : m_app(app), m_main(main), m_browse(browse), m_deskList(std::move(deskList)),
      m_run([](QDialog &dialog) { dialog.exec(); })
{
    connect(main.Verknpfung1, &QAction::triggered, this, &ShortcutCommands::Neu1Click);
    connect(main.Ordner1, &QAction::triggered, this, &ShortcutCommands::ordner1Click);
    connect(main.Schlieen1, &QAction::triggered, this, &ShortcutCommands::Schlieen1Click);
    connect(main.Kopieren1, &QAction::triggered, this, &ShortcutCommands::Kopieren1Click);
    connect(main.Verschieben1, &QAction::triggered, this, &ShortcutCommands::Verschieben1Click);
    connect(main.Lschen1, &QAction::triggered, this, &ShortcutCommands::Lschen1Click);
    connect(&main, &Formmain::filesDropped, this, &ShortcutCommands::filesDropped);
}

template <class Wizard> void ShortcutCommands::newShortcut()
{
    // The wizard is built before the table checks and is simply discarded when they fail.
    Wizard wizard(m_app, m_main, m_browse, &m_main);
    const DeskTable &table = m_app.table();
    if (!table.isOpen() || table.isEmpty())
        return;
    // The lowest slot whose visible field is "false", or 0 when none is.
    const int slot = firstFreeSlot(table);
    if (slot == 0) {
        m_app.ShowMessageWindow(m_app.language().GetMessageText(msg::mssverk));
        return;
    }
    wizard.setSlot(slot);
    m_run(wizard);
}

void ShortcutCommands::Neu1Click()
{
    newShortcut<Formshortcut>();
}

void ShortcutCommands::ordner1Click()
{
    newShortcut<Formshortcutordner>();
}

void ShortcutCommands::openVerkedit(Formverkedit::Mode mode)
{
    if (!m_main.StoreIconPositions())
        return;
    // The window is built before the slot is known and is discarded unshown when no slot matches.
    Formverkedit window(m_app, m_main, m_browse, m_deskList, &m_main);
    window.setMode(mode);
    // Before the first qualifying mouse move no slot matches: the window is not shown.
    if (const int slot = hoveredSlotNumber(m_main.Editverk)) {
        window.bindSlot(slot);
        m_run(window);
    }
}

void ShortcutCommands::Schlieen1Click()
{
    openVerkedit(Formverkedit::Mode::Properties);
}

void ShortcutCommands::Kopieren1Click()
{
    openVerkedit(Formverkedit::Mode::Copy);
}

void ShortcutCommands::Verschieben1Click()
{
    openVerkedit(Formverkedit::Mode::Move);
}

void ShortcutCommands::Lschen1Click()
{
    // Unlike the other icon-menu items, delete reads no hovered slot here before its confirmation
    // window opens.
    if (!m_main.StoreIconPositions())
        return;
    Formloeschenbest window(m_app, m_main, &m_main);
    m_run(window);
}

} // namespace tavrin

namespace tavrin {

void ShortcutCommands::filesDropped(const QStringList &paths, QPoint iconPosition)
{
    DeskTable &table = m_app.table();
    // An empty drop or a closed or empty table returns before icon positions are stored.
    if (paths.isEmpty() || !table.isOpen() || table.isEmpty())
        return;
    if (!m_main.StoreIconPositions())
        return;
    int added = 0;
    try {
        // Onto whichever monitor the files were dropped on, in the primary's pixels.
        added = addDroppedShortcuts(table, paths, iconPosition, m_main.placementMonitors(),
                                    shortcutExtent(m_main.fontMetrics().height()), m_app.interfaceLocale());
    } catch (const StoreError &error) {
        // Discards any record edit still pending when the error was thrown; the desk is not
        // redrawn.
        table.cancel();
        m_app.showError(error.text());
        return;
    }
    m_main.DrawCurrentDesk();
    // added counts the shortcuts placed; e.g. with 3 paths dropped and added 2, the redraw shows
    // the 2 new icons and then "mssverk" tells the user that not all fit.
    if (added < paths.size())
        m_app.ShowMessageWindow(m_app.language().GetMessageText(msg::mssverk));
}

} // namespace tavrin
