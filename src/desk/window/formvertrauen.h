#pragma once

#include "common/ui/borderlessdialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrin {

class DeskApplication;
class HelpButton;

// Asks before a launcher file (.desktop) that is not trusted runs its command. It says plainly
// that the file is a program launcher and not a document, whatever name and icon it claims, and
// shows the entry's name, the file's path and the command exactly as it would run.
// "Vertrauen und starten" accepts the dialog; "Abbrechen", Escape and Return (the safe answer is
// the default) reject it. What follows is the caller's affair.
class Formvertrauen : public BorderlessDialog {
    Q_OBJECT
public:
    explicit Formvertrauen(DeskApplication &app, QWidget *parent = nullptr);

    // The launcher asked about: its Name, its path and the command lines (one per start).
    void setLauncher(const QString &name, const QString &path, const QStringList &commandLines);

    void FormShow();
    void Button1Click();
    void Button2Click();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Labelname = nullptr;
    QLineEdit *Editname = nullptr;
    QLabel *Labeldatei = nullptr;
    QLineEdit *Editdatei = nullptr;
    QLabel *Labelbefehl = nullptr;
    QPlainTextEdit *Memobefehl = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    HelpButton *SpeedButton1 = nullptr;

    // The help context of the window.
    static constexpr int kHelpContext = 1100;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DeskApplication &m_app;
};

} // namespace tavrin
