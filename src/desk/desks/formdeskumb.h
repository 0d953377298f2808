#pragma once

#include "desk/desks/deskwindowbase.h"

class QLineEdit;

namespace tavrin {

class Formmain;
class Formstart;
class HelpButton;

// The rename window: renames the current desk. The new name must not be empty and must not be the
// name of another desk (letter case ignored); the default-desk setting follows a renamed default
// desk. Shown without waiting.
class Formdeskumb : public DeskDialogBase {
    Q_OBJECT
public:
    Formdeskumb(DeskApplication &app, Formmain &formmain, Formstart &formstart, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    HelpButton *SpeedButton1 = nullptr;
    QPushButton *Button1 = nullptr; // "Übernehmen"
    QPushButton *Button3 = nullptr; // "Schließen"

    void FormShow();
    void Edit1Change();
    void Button1Click();
    // Rebuilds the desk lists and menus, moves back to the renamed desk and draws it.
    void Button2Click();
    void Button3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Formmain &m_formmain;
    Formstart &m_formstart;
};

} // namespace tavrin
