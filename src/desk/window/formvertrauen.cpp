/*
 * Builds the confirmation dialog for an untrusted launcher at fixed positions inside
 * BorderlessDialog's client area. The caller fills the read-only name, path and command fields
 * through setLauncher, then runs the dialog. When it shows, the interface language is applied and
 * the focus goes to "Abbrechen". Button1 accepts and Button2 rejects, so the caller reads the
 * choice from the dialog's result.
 */
#include "desk/window/formvertrauen.h"

#include "common/ui/helpbutton.h"
#include "common/ui/keyboard.h"
#include "common/ui/pictures.h"
#include "desk/window/deskapplication.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>

namespace tavrin {

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    // Top-aligned, so a wrapped text starts at the label's top edge.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLineEdit *makeShownText(QWidget *parent, const char *name, const QRect &geometry, QLabel *label)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(geometry);
    // Read-only, so the user can read and select the values but not change what is asked about.
    field->setReadOnly(true);
    label->setBuddy(field); // a screen reader names the field by its label
    return field;
}

} // namespace

Formvertrauen::Formvertrauen(DeskApplication &app, QWidget *parent)
    : BorderlessDialog(parent, QSize(460, 276), 5, picturePath(pictures::kDialogBackground),
                       app.helpService()),
      m_app(app)
{
    setObjectName(QStringLiteral("Formvertrauen"));
    setWindowTitle(QStringLiteral("Unbekannter Programmstarter"));
    QWidget *area = clientArea();
    Label1 = makeLabel(area, "Label1", QRect(16, 12, 428, 16),
                       QStringLiteral("Diese Datei ist ein Programmstarter, kein Dokument."));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 =
        makeLabel(area, "Label2", QRect(16, 34, 428, 40),
                  QStringLiteral("Sie startet das unten genannte Programm, gleich welchen Namen und welches "
                                 "Symbol sie zeigt. Starten Sie sie nur, wenn Sie ihr vertrauen."));
    // The two-sentence warning needs wrapping to fit the 428 by 40 label.
    Label2->setWordWrap(true);
    Labelname = makeLabel(area, "Labelname", QRect(16, 87, 64, 13), QStringLiteral("Name:"));
    Editname = makeShownText(area, "Editname", QRect(84, 84, 360, 21), Labelname);
    Labeldatei = makeLabel(area, "Labeldatei", QRect(16, 115, 64, 13), QStringLiteral("Datei:"));
    Editdatei = makeShownText(area, "Editdatei", QRect(84, 112, 360, 21), Labeldatei);
    Labelbefehl = makeLabel(area, "Labelbefehl", QRect(16, 143, 64, 13), QStringLiteral("Befehl:"));
    Memobefehl = new QPlainTextEdit(area);
    Memobefehl->setObjectName(QStringLiteral("Memobefehl"));
    Memobefehl->setGeometry(84, 140, 360, 80);
    Memobefehl->setReadOnly(true);
    Memobefehl->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The whole command shows, wrapped at the edge wherever that falls, so that a wrap does not
    // pass for a blank between two arguments.
    Memobefehl->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // WrapAnywhere breaks even inside a long path or argument that has no blank.
    Memobefehl->setWordWrapMode(QTextOption::WrapAnywhere);
    // Tab moves the focus on instead of being typed, so keyboard users can leave the command
    // field.
    Memobefehl->setTabChangesFocus(true);
    Labelbefehl->setBuddy(Memobefehl);
    Button1 =
        makeDialogButton(area, "Button1", QRect(84, 236, 165, 25), QStringLiteral("Vertrauen und starten"));
    Button2 = makeDialogButton(area, "Button2", QRect(264, 236, 105, 25), QStringLiteral("Abbrechen"));
    SpeedButton1 = addHelpButton(area, QStringLiteral("SpeedButton1"), {421, 237}, kHelpContext);
    // Return gives the safe answer: nothing runs unless the user chooses to trust the launcher.
    setConfirmButton(Button2);
    connect(Button1, &QPushButton::clicked, this, &Formvertrauen::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Formvertrauen::Button2Click);
}

void Formvertrauen::setLauncher(const QString &name, const QString &path, const QStringList &commandLines)
{
    Editname->setText(name);
    // Moving the cursor to the start shows the beginning of a long name or path rather than its
    // end.
    Editname->setCursorPosition(0);
    Editdatei->setText(path);
    Editdatei->setCursorPosition(0);
    // Each start's command line goes on its own line of the field.
    Memobefehl->setPlainText(commandLines.join(QLatin1Char('\n')));
}

void Formvertrauen::showEvent(QShowEvent *event)
{
    // The language is applied before the base class shows the dialog. The focus is set afterwards,
    // so it is not overridden by the base class's showing.
    FormShow();
    BorderlessDialog::showEvent(event);
    Button2->setFocus(Qt::OtherFocusReason);
}

void Formvertrauen::FormShow()
{
    m_app.applyLanguage(this);
}

void Formvertrauen::Button1Click()
{
    accept();
}

void Formvertrauen::Button2Click()
{
    reject();
}

} // namespace tavrin
