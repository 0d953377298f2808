/*
 * Asks for confirmation and deletes the current desk record from the desk table. Each show copies
 * the desk window's DBEdit2 into the name label. "Ja" deletes only when the table holds at least
 * two records. It takes a snapshot first and clears Editdefaultdesk if that setting named the
 * deleted desk. It then rebuilds the desk menus and the settings window's lists. "Abbrechen" only
 * closes the window.
 */
#include "desk/desks/formloeschendesk.h"

#include "common/lang/messagekeys.h"
#include "common/ui/keyboard.h"
#include "desk/desks/formstart.h"
#include "desk/store/desktable.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrin {

Formloeschendesk::Formloeschendesk(DeskApplication &app, Formmain &formmain, Formstart &formstart, QWidget *parent)
    : DeskDialogBase(app, parent, QSize(335, 141), 5), m_formmain(formmain), m_formstart(formstart)
{
    setObjectName(QStringLiteral("Formloeschendesk"));
    setWindowTitle(QStringLiteral("Desktop löschen")); // the layout leaves the window name
    QWidget *area = clientArea();
    Label2 = addLabel(area, "Label2", QStringLiteral("Desktop löschen:"), {124, 16}, {99, 13});
    Label3 = addLabel(area, "Label3", QString(), {28, 40}, {297, 17});
    Label3->setWordWrap(true);
    Label1 = addLabel(area, "Label1", QStringLiteral("Sind Sie sicher ?"), {129, 72}, {95, 13});
    for (QLabel *label : {Label2, Label3, Label1})
        label->setAlignment(Qt::AlignCenter);
    JvXPButton1 = addButton(area, "JvXPButton1", QStringLiteral("Ja"), {40, 104, 105, 25});
    JvXPButton2 = addButton(area, "JvXPButton2", QStringLiteral("Abbrechen"), {200, 104, 105, 25});
    setConfirmButton(JvXPButton1);
    connect(JvXPButton1, &QPushButton::clicked, this, &Formloeschendesk::LMDShapeButton1Click);
    connect(JvXPButton2, &QPushButton::clicked, this, &Formloeschendesk::LMDShapeButton2Click);
}

void Formloeschendesk::showEvent(QShowEvent *event)
{
    FormShow();
    DeskDialogBase::showEvent(event);
}

void Formloeschendesk::FormShow()
{
    // The name is read again on every show, so it follows desk switches made while the window was
    // hidden.
    Label3->setText(m_formmain.DBEdit2);
    m_app.applyLanguage(this);
}

void Formloeschendesk::LMDShapeButton1Click()
{
    DeskTable &table = m_app.table();
    // A closed table counts as zero records, which skips both branches and only closes the window,
    // with no message.
    const int records = table.isOpen() ? table.recordCount() : 0;
    // With one record left the delete is refused with a message, so this window never empties the
    // table.
    if (records == 1) {
        m_app.ShowMessageWindow(messageText(msg::mssmin));
    } else if (records >= 2) {
        try {
            // The comparison is made before the snapshot and the delete, while DBEdit2 still names
            // the desk about to go.
            const bool deletesDefault = m_app.Editdefaultdesk == m_formmain.DBEdit2;
            // A StoreError from the snapshot or the delete is shown below and skips every later
            // step, including the default-desk change and the menu rebuild.
            m_app.snapshotBeforeChange(msg::msssnapdelete, {m_formmain.DBEdit2});
            table.deleteRecord();
            // Only a desk that is gone gives up the default and is reported deleted.
            if (deletesDefault) {
                m_app.Editdefaultdesk.clear();
                m_app.ShowMessageWindow(messageText(msg::mssstan));
            } else {
                m_app.ShowMessageWindow(messageText(msg::mssdesk));
            }
            // The menus, the settings window's desk list and the checked menu item are brought in
            // line with the table after the delete.
            m_formmain.RebuildDeskMenus();
            m_formstart.showDesks();
            m_formmain.checkDeskInMenus(m_formmain.DBEdit2);
        } catch (const StoreError &error) {
            m_app.showError(error);
        }
    }
    // Reached on every path: refused, failed, deleted, or a closed table.
    close();
}

void Formloeschendesk::LMDShapeButton2Click()
{
    close();
}

} // namespace tavrin
