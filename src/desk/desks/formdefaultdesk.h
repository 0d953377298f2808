#pragma once

#include "common/ui/borderlessdialog.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tavrin {

class DeskApplication;
class Formstart;
class HelpButton;

// "Standard Desktop auswählen": chooses the default desk from the desks of the settings window.
// Created for one use and shown modally. Every close writes tavrindeskdef.DAT.
class Formdefaultdesk : public BorderlessDialog {
    Q_OBJECT
public:
    Formdefaultdesk(DeskApplication &app, Formstart &formstart, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *LMDComboBox1 = nullptr;
    HelpButton *SpeedButton1 = nullptr;
    QLabel *Label2 = nullptr; // hidden: the translatable prompt shown in the combo box
    QPushButton *LMDShapeButton1 = nullptr; // "Übernehmen"
    QPushButton *LMDShapeButton2 = nullptr; // "Schließen"

    void FormShow();
    // Fills the combo box with the desks of the settings window; the shown text stays.
    void FormActivate();
    void LMDComboBox1Click();
    void LMDShapeButton1Click();
    void LMDShapeButton2Click();
    void FormClose();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    DeskApplication &m_app;
    Formstart &m_formstart;
};

} // namespace tavrin
