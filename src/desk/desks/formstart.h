#pragma once

#include "common/ui/borderlessdialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

class ClickLabel;
class DeskApplication;
class DeskDialogs;
class Formmain;

// The settings window: lists the desks and switches between them, opens the windows that create
// desks, choose the default desk, the background and the language, starts the online update and
// shows the about window. It lives for the whole run and is always shown without waiting; closing
// it only hides it. "Beim Start anzeigen" (`checkstart`) is kept in deskstart.ini: read on every
// show, written on every close and when the program ends.
class Formstart : public BorderlessDialog {
    Q_OBJECT
public:
    Formstart(DeskApplication &app, Formmain &formmain, DeskDialogs &dialogs, QWidget *parent = nullptr);

    QPushButton *btndeskadd = nullptr;
    QFrame *Bevel2 = nullptr;
    QLabel *Lbmeindesk = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QFrame *Bevel1 = nullptr;
    QPushButton *btnstandard = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *btnhintergrund = nullptr;
    QPushButton *btnhilfe = nullptr;
    QPushButton *btnupdate = nullptr;
    QPushButton *btnsprache = nullptr;
    QPushButton *btnclose = nullptr;
    QCheckBox *checkstart = nullptr;
    QLabel *lbstart = nullptr;
    QCheckBox *checkscreens = nullptr; // "Auf allen Bildschirmen": the desk on every monitor
    ClickLabel *Image2 = nullptr;
    ClickLabel *Label2 = nullptr;

    // Program start: shows this window when the table holds no desk, or one desk with an empty
    // name.
    void FormCreate();
    static bool hasNoUsableDesk(const DeskApplication &app, const Formmain &formmain);
    void FormShow();
    // Applies the language in force, then sizes the labels that fit their text (the version
    // lines and "Beim Start anzeigen") to the translated text.
    void applyLanguage();
    // Fills the desk list from the desk window (the current desk in its edit field) and Edit1 with
    // the default desk, or "Keine" when there is none.
    void showDesks();
    // With no current desk (empty combo box text) the new-desk window opens.
    void FormActivate();
    // Switches to the desk named by the combo box text.
    void ComboBox1Click();
    void LMDShapeButton1Click(); // "Desktop hinzufügen"
    void LMDShapeButton6Click(); // "Standard Desktop"
    void LMDShapeButton7Click(); // "Hintergrund"
    void LMDShapeButton3Click(); // "Hilfe"
    void LMDShapeButton5Click(); // "Online Update"
    void btnspracheClick();
    void Schlieen1Click();
    void Image2Click();
    void Label2Click();

    // Writes deskstart.ini from `checkstart`; reports a file that cannot be written.
    void saveCheckstart();
    QString formStoragePath() const;

    // Opens the per-use windows modally; tests replace them so that nothing waits. When the window
    // closes, this one, if shown, is on top and active again.
    using ModalRun = std::function<void(QDialog &)>;
    void setModalRun(ModalRun run) { m_modalRun = std::move(run); }
    void runModal(QDialog &dialog);

    // Every way of closing (the button, Escape, the window manager) saves deskstart.ini.
    void done(int result) override;

Q_SIGNALS:
    // The windows owned beside this one.
    void newDeskRequested();
    void languageRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPushButton *addButton(const char *name, const QString &text, QPoint pos, int width, const QString &hint = {});

    DeskApplication &m_app;
    Formmain &m_formmain;
    DeskDialogs &m_dialogs;
    ModalRun m_modalRun;
};

} // namespace tavrin
