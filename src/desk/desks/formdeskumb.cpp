/*
 * Renames the desk that the desk table is on. Showing fills the field with the current name and
 * disables Übernehmen; typing puts the record into edit and enables the button. Übernehmen stores
 * icon positions, rejects blank names and names another desk already has, carries the default-desk
 * setting along, then snapshots and posts the new name. Button2Click then rebuilds the menus and
 * the settings window's list and returns to the renamed desk.
 */
#include "desk/desks/formdeskumb.h"

#include "common/lang/messagekeys.h"
#include "common/ui/helpbutton.h"
#include "common/ui/keyboard.h"
#include "desk/desks/formstart.h"
#include "desk/store/desktable.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/formmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrin {

namespace {
constexpr int kHelpContext = 500;
constexpr int kNameLength = 30;
const QString kDesktop = QStringLiteral("desktop");
} // namespace

Formdeskumb::Formdeskumb(DeskApplication &app, Formmain &formmain, Formstart &formstart, QWidget *parent)
    : DeskDialogBase(app, parent, QSize(359, 160), 4), m_formmain(formmain), m_formstart(formstart)
{
    setObjectName(QStringLiteral("Formdeskumb"));
    setWindowTitle(QStringLiteral("Desktop umbenennen")); // the layout leaves the window name
    QWidget *area = clientArea();
    Label1 = addLabel(area, "Label1", QStringLiteral("Geben Sie den neuen  Namen für den  Desktop ein !"), {34, 40},
                      {300, 13});
    Label1->setAlignment(Qt::AlignCenter);
    Edit1 = new QLineEdit(area);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(96, 64, 177, 21);
    // Names longer than 30 characters cannot be typed.
    Edit1->setMaxLength(kNameLength);
    Label1->setBuddy(Edit1); // a screen reader names the field by the request above it
    SpeedButton1 = addHelpButton(area, QStringLiteral("SpeedButton1"), {312, 64}, kHelpContext);
    Button1 = addButton(area, "Button1", QStringLiteral("Übernehmen"), {48, 128, 89, 25});
    Button3 = addButton(area, "Button3", QStringLiteral("Schließen"), {224, 128, 89, 25});
    connect(Edit1, &QLineEdit::textChanged, this, &Formdeskumb::Edit1Change);
    setConfirmButton(Button1);
    connect(Button1, &QPushButton::clicked, this, &Formdeskumb::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &Formdeskumb::Button3Click);
}

void Formdeskumb::showEvent(QShowEvent *event)
{
    FormShow();
    DeskDialogBase::showEvent(event);
}

void Formdeskumb::FormShow()
{
    Edit1->setText(m_app.table().currentDeskName());
    Button1->setEnabled(false);
    m_app.applyLanguage(this);
}

void Formdeskumb::Edit1Change()
{
    DeskTable &table = m_app.table();
    // With no desk there is nothing to rename; edit() would begin a blank record.
    if (table.isOpen() && !table.isEmpty()) {
        try {
            table.edit();
        } catch (const StoreError &error) {
            m_app.showError(error);
        }
    }
    // Enabled on any text change, even one that restores the old name.
    Button1->setEnabled(true);
}

void Formdeskumb::Button1Click()
{
    const QString name = Edit1->text();
    DeskTable &table = m_app.table();
    // Nothing happens unless Formmain first stores the icon positions.
    if (!m_formmain.StoreIconPositions())
        return;
    if (isBlankDeskName(name)) {
        m_app.ShowMessageWindow(messageText(msg::mssname1));
        return;
    }
    if (!table.isOpen() || table.isEmpty())
        return;
    try {
        const QString current = table.field(kDesktop);
        // Only a changed name is searched for; an unchanged name passes an empty string to locate.
        const QString search = name != current ? name : QString();
        // A hit means the name is taken: the user is told, the window closes and checkDeskInMenus
        // gets the searched name, with nothing stored.
        if (table.locate(search)) {
            m_app.ShowMessageWindow(messageText(msg::mssname));
            close();
            m_formmain.checkDeskInMenus(search);
            return;
        }
        // Checked while `current` still holds the old name, so the setting follows a renamed
        // default desk.
        if (current == m_app.Editdefaultdesk)
            m_app.Editdefaultdesk = name;
        // The snapshot names the desk by its old name and is taken before edit.
        m_app.snapshotBeforeChange(msg::msssnaprename, {current});
        table.edit();
        table.setField(kDesktop, name);
        table.post();
        // Runs inside the try block, so a store error there is reported the same way and skips the
        // redraw below.
        Button2Click();
    } catch (const StoreError &error) {
        m_app.showError(error);
        return;
    }
    m_formmain.DrawCurrentDesk();
    close();
    m_app.ShowMessageWindow(messageText(msg::M02) + QStringLiteral(" \"") + m_formmain.DBEdit2 +
                            QStringLiteral("\" ") + messageText(msg::mssrename));
}

void Formdeskumb::Button2Click()
{
    // Menus are rebuilt first, so they already hold the new name when checkDeskInMenus marks it.
    m_formmain.RebuildDeskMenus();
    DeskTable &table = m_app.table();
    const QString name = Edit1->text();
    // Formmain follows the current desk only when locate finds the new name.
    if (table.locate(name))
        m_formmain.followCurrentDesk();
    m_formmain.checkDeskInMenus(name);
    // The desk list, and the default desk field, which follows a rename of the default desk.
    m_formstart.showDesks();
    m_formmain.DrawCurrentDesk();
}

void Formdeskumb::Button3Click()
{
    close();
}

} // namespace tavrin
