#pragma once

#include "desk/desks/deskwindowbase.h"

namespace tavrin {

class Formmain;
class Formstart;

// The delete-desk window: asks for confirmation and deletes the current desk with its shortcuts.
// The last desk cannot be deleted; deleting the default desk clears the default-desk setting.
// Afterwards the last desk in table order is the current desk. Shown without waiting.
class Formloeschendesk : public DeskDialogBase {
    Q_OBJECT
public:
    Formloeschendesk(DeskApplication &app, Formmain &formmain, Formstart &formstart, QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr; // the name of the desk to delete, set on show
    QLabel *Label1 = nullptr;
    QPushButton *JvXPButton1 = nullptr; // "Ja"
    QPushButton *JvXPButton2 = nullptr; // "Abbrechen"

    void FormShow();
    void LMDShapeButton1Click();
    void LMDShapeButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Formmain &m_formmain;
    Formstart &m_formstart;
};

} // namespace tavrin
