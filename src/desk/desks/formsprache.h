#pragma once

#include "desk/desks/deskwindowbase.h"

class QComboBox;

namespace tavrin {

class Formmain;
class Formstart;

// The language window: German, English or Spanish. Its prompt and button follow the entry shown,
// so that a user who cannot read the language in force finds the right one. The choice becomes
// the language code, is written to tavrinlan.dat on every close and relabels the settings window
// and the desk window at once. Shown without waiting.
class Formsprache : public DeskDialogBase {
    Q_OBJECT
public:
    Formsprache(DeskApplication &app, Formmain &formmain, Formstart &formstart, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *cbsprache = nullptr;
    QPushButton *btnok = nullptr;

    // The language code of a list entry ("Deutsch" -> "GE", "English" -> "EN", "Español" -> "SP",
    // compared exactly); empty for any other text.
    static QString languageCode(const QString &entry);

    void FormShow();
    void cbspracheChange();
    void btnokClick();
    void FormClose();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Formmain &m_formmain;
    Formstart &m_formstart;
};

} // namespace tavrin
