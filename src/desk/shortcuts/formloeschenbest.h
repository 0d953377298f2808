#pragma once

#include "common/ui/borderlessdialog.h"

class QLabel;
class QPushButton;

namespace tavrin {

class DeskApplication;
class Formmain;

// Asks before the shortcut of the hovered slot is deleted. "Ja" frees the slot (its flag becomes
// "false"; everything else of the slot stays in the record); "Abbrechen" changes nothing.
class Formloeschenbest : public BorderlessDialog {
    Q_OBJECT
public:
    Formloeschenbest(DeskApplication &app, Formmain &main, QWidget *parent = nullptr);

    void FormShow();
    void LMDShapeButton1Click();
    void LMDShapeButton2Click();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *JvXPButton1 = nullptr;
    QPushButton *JvXPButton2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DeskApplication &m_app;
    Formmain &m_main;
};

} // namespace tavrin
