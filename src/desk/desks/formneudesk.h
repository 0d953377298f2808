#pragma once

#include "desk/desks/deskwindowbase.h"

class QLineEdit;

namespace tavrin {

class DeskDialogs;
class Formmain;
class Formstart;
class HelpButton;

// The new-desk window: the user types a name and a desk with 48 free slots, the colours "clteal"
// and "clwhite" and no picture is appended and becomes the current desk. A name that a desk
// already has (in any letter case) switches to that desk instead. Shown without waiting; while it
// is open after a show, a blank new record is pending in the table, which every way out ends.
class Formneudesk : public DeskDialogBase {
    Q_OBJECT
public:
    Formneudesk(DeskApplication &app, Formmain &formmain, Formstart &formstart, DeskDialogs &dialogs,
                QWidget *parent = nullptr);

    QLabel *Lbgeben = nullptr;
    QLabel *Lbname = nullptr;
    QLineEdit *Editdesk = nullptr;
    HelpButton *SpeedButton2 = nullptr;
    QPushButton *Button3 = nullptr;              // "Übernehmen"
    QPushButton *JvTransparentButton1 = nullptr; // "Desktop einrichten"
    QPushButton *Button1 = nullptr;              // "Schließen"
    // The name of the record under the cursor (blank while the new record is pending).
    QString DBEditname;

    void FormShow();
    void DBEditnameChange();
    void Button3Click();
    void JvTransparentButton1Click();
    void Button1Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void endPendingBlank();
    void currentNameChanged(const QString &name);

    Formmain &m_formmain;
    Formstart &m_formstart;
    DeskDialogs &m_dialogs;
};

} // namespace tavrin
