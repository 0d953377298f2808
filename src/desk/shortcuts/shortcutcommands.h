#pragma once

#include "desk/shortcuts/formverkedit.h"

#include <QObject>

#include <functional>

class QDialog;

namespace tavrin {

class BrowseService;
class DeskApplication;
class Formmain;
class Formstart;

// The desk list of the copy and move windows: the desk names of the settings window's list
// `Formstart.ComboBox1`, in its order. Until the settings window has been built and shown once that
// list is still empty; the desk window's own list `ListBox1`, from which the settings window fills
// it, stands in then. `formstart` gives the settings window, or null while it is not built.
Formverkedit::DeskList settingsDeskList(std::function<const Formstart *()> formstart, const Formmain &main);

// The shortcut commands of the desk window: the two new-shortcut wizards of the main menu and the
// four items of the icon menu. Each command creates its window for one modal run and releases it.
class ShortcutCommands : public QObject {
    Q_OBJECT
public:
    // How a window is run modally; tests answer the window instead of waiting in a modal loop.
    using ModalRun = std::function<void(QDialog &)>;

    ShortcutCommands(DeskApplication &app, Formmain &main, BrowseService &browse,
                     Formverkedit::DeskList deskList);

    void setModalRun(ModalRun run) { m_run = std::move(run); }

    // New shortcut to a file or a folder in the first free slot of the current desk; "mssverk"
    // when there is none.
    void Neu1Click();
    void ordner1Click();
    // The icon menu, on the hovered slot: properties, copy, move, delete.
    void Schlieen1Click();
    void Kopieren1Click();
    void Verschieben1Click();
    void Lschen1Click();
    // Paths dropped on an empty place of the desk become shortcuts there, with the name that
    // the file wizard would propose and without a wizard; "mssverk" when they do not all fit.
    void filesDropped(const QStringList &paths, QPoint iconPosition);

private:
    template <class Wizard> void newShortcut();
    void openVerkedit(Formverkedit::Mode mode);

    DeskApplication &m_app;
    Formmain &m_main;
    BrowseService &m_browse;
    Formverkedit::DeskList m_deskList;
    ModalRun m_run;
};

} // namespace tavrin
