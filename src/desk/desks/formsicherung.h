#pragma once

#include "desk/desks/deskwindowbase.h"
#include "desk/store/snapshots.h"

#include <vector>

class QTreeWidget;

namespace tavrin {
class HelpButton;
}

namespace tavrin {

class DeskDialogs;
class Formmain;
class Formstart;

// The snapshots window ("Sicherungen..." in the "Desktop" menu): lists the snapshots of the desk
// table, newest first (date and time in the interface language, the number of desks, the change
// that followed), restores one, and exports and imports desks as `*.tavrindesks` files. The work
// is done by the store's SnapshotStore and the export functions; questions and file choices go
// through DeskDialogs. Shown without waiting.
class Formsicherung : public DeskDialogBase {
    Q_OBJECT
public:
    Formsicherung(DeskApplication &app, Formmain &formmain, Formstart &formstart, DeskDialogs &dialogs,
                  QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;         // "Sicherungen der Desktops"
    QLabel *Labelzeit = nullptr;      // column caption "Datum und Zeit"
    QLabel *Labeldesks = nullptr;     // column caption "Desktops"
    QLabel *Labelaenderung = nullptr; // column caption "Gesichert vor"
    QTreeWidget *ListBoxsicherungen = nullptr;
    QPushButton *Buttonwiederherstellen = nullptr; // "Wiederherstellen"
    QPushButton *Buttonexportieren = nullptr;      // "Exportieren..."
    QPushButton *Buttonimportieren = nullptr;      // "Importieren..."
    QPushButton *Buttonschliessen = nullptr;       // "Schließen"
    HelpButton *SpeedButton1 = nullptr;            // help

    void FormShow();
    // Fills the list from the snapshots there are.
    void showSnapshots();
    void ButtonwiederherstellenClick();
    void ButtonexportierenClick();
    void ButtonimportierenClick();

    // The snapshots as listed (newest first).
    const std::vector<SnapshotInfo> &listed() const { return m_snapshots; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString timeText(const QDateTime &time) const;
    // After the table changed under the cursor: the current desk stays current where it is still
    // there, else the start-up's rule (the default desk, else the last one); the desk, its menus
    // and the settings window's lists follow.
    void tableReplaced(const QString &current);

    Formmain &m_formmain;
    Formstart &m_formstart;
    DeskDialogs &m_dialogs;
    std::vector<SnapshotInfo> m_snapshots;
};

} // namespace tavrin
