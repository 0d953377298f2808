/*
 * Confirms and carries out the removal of the shortcut in the slot under the pointer of the main
 * window's Editverk. Each time the dialog shows, FormShow copies that slot's caption into Label3
 * and applies the language. "Ja" takes a snapshot, then sets the slot's Visible field to "false"
 * in one edit/post transaction and redraws the desk. "Abbrechen" only rejects, and both buttons
 * close the dialog.
 */
#include "desk/shortcuts/formloeschenbest.h"

#include "common/ui/keyboard.h"
#include "common/ui/pictures.h"
#include "desk/layout/shortcutslots.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskwidgets.h"
#include "desk/window/formmain.h"

#include <QLabel>
#include <QPushButton>

namespace tavrin {

namespace {

// Labels here are centred and anchored at the top of their fixed rectangle.
QLabel *makeLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

Formloeschenbest::Formloeschenbest(DeskApplication &app, Formmain &main, QWidget *parent)
    : BorderlessDialog(parent, QSize(338, 152), 5, picturePath(pictures::kDialogBackground),
                       app.helpService()),
      m_app(app), m_main(main)
{
    setObjectName(QStringLiteral("Formloeschenbest"));
    setWindowTitle(QStringLiteral("Tavrin Desktop"));
    Label2 =
        makeLabel(clientArea(), "Label2", QRect(112, 16, 125, 13), QStringLiteral("Verknüpfung löschen:"));
    Label3 = makeLabel(clientArea(), "Label3", QRect(28, 40, 297, 41), QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label1 = makeLabel(clientArea(), "Label1", QRect(129, 88, 95, 13), QStringLiteral("Sind Sie sicher ?"));
    JvXPButton1 =
        makeDialogButton(clientArea(), "JvXPButton1", QRect(32, 112, 105, 25), QStringLiteral("Ja"));
    JvXPButton2 =
        makeDialogButton(clientArea(), "JvXPButton2", QRect(192, 112, 105, 25), QStringLiteral("Abbrechen"));
    setConfirmButton(JvXPButton1);
    connect(JvXPButton1, &QPushButton::clicked, this, &Formloeschenbest::LMDShapeButton1Click);
    connect(JvXPButton2, &QPushButton::clicked, this, &Formloeschenbest::LMDShapeButton2Click);
}

void Formloeschenbest::showEvent(QShowEvent *event)
{
    FormShow();
    BorderlessDialog::showEvent(event);
}

void Formloeschenbest::FormShow()
{
    // When hoveredSlotNumber gives 0 the condition fails and Label3 keeps whatever text it had
    // before.
    if (const int slot = hoveredSlotNumber(m_main.Editverk))
        Label3->setText(m_main.Label(slot)->text());
    m_app.applyLanguage(this);
}

void Formloeschenbest::LMDShapeButton1Click()
{
    if (const int slot = hoveredSlotNumber(m_main.Editverk)) {
        DeskTable &table = m_app.table();
        // Called before table.edit(), while the slot is still visible; its arguments are the
        // slot's caption and the current desk's name.
        m_app.snapshotBeforeChange(msg::msssnapshortdel,
                                   {table.slotField(SlotFamily::LabelCapt, slot), table.currentDeskName()});
        try {
            table.edit();
            table.setSlotField(SlotFamily::Visible, slot, QStringLiteral("false"));
            table.post();
        } catch (const StoreError &error) {
            table.cancel();
            m_app.showError(error);
        }
        m_main.DrawCurrentDesk();
    }
    // Reached also when no slot is hovered, so the dialog closes without changing anything.
    accept();
}

void Formloeschenbest::LMDShapeButton2Click()
{
    reject();
}

} // namespace tavrin
