/*
 * Lets the user pick the default desk from the names in Formstart's ComboBox1. The combo box is
 * refilled from that list on every showing and activation while its shown text is kept, so before
 * any pick it can show the translated prompt taken from the hidden Label2. Picking an item enables
 * Übernehmen, which copies the name to Formstart's Edit1 and to the application's Editdefaultdesk,
 * then closes. Every path through done writes the default-desk setting.
 */
#include "desk/desks/formdefaultdesk.h"

#include "common/ui/helpbutton.h"
#include "common/ui/keyboard.h"
#include "common/ui/pictures.h"
#include "common/ui/translate.h"
#include "desk/desks/formstart.h"
#include "desk/window/deskapplication.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrin {

namespace {
constexpr int kHelpContext = 800;
}

Formdefaultdesk::Formdefaultdesk(DeskApplication &app, Formstart &formstart, QWidget *parent)
    : BorderlessDialog(parent, QSize(331, 147), 2, picturePath(pictures::kDialogBackground), app.helpService()),
      m_app(app), m_formstart(formstart)
{
    setObjectName(QStringLiteral("Formdefaultdesk"));
    setWindowTitle(QStringLiteral("Standard Desktop auswählen"));
    QWidget *area = clientArea();

    Label1 = new QLabel(QStringLiteral("Standard Desktop auswählen"), area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 16, 305, 13);
    Label1->setAlignment(Qt::AlignCenter);
    LMDComboBox1 = new QComboBox(area);
    LMDComboBox1->setObjectName(QStringLiteral("LMDComboBox1"));
    // Editable with a read-only line edit and no insertion, so the box can show text that is not
    // one of its items while the user cannot type into it.
    LMDComboBox1->setEditable(true);
    LMDComboBox1->setInsertPolicy(QComboBox::NoInsert);
    LMDComboBox1->lineEdit()->setReadOnly(true);
    LMDComboBox1->setCursor(Qt::PointingHandCursor);
    LMDComboBox1->setGeometry(95, 48, 145, LMDComboBox1->sizeHint().height());
    excludeItemsFromTranslation(LMDComboBox1);
    Label1->setBuddy(LMDComboBox1);
    connect(LMDComboBox1, &QComboBox::activated, this, [this](int) { LMDComboBox1Click(); });
    SpeedButton1 = addHelpButton(area, QStringLiteral("SpeedButton1"), {280, 48}, kHelpContext);
    Label2 = new QLabel(QStringLiteral("Desktops"), area);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(144, 80);
    Label2->hide();
    LMDShapeButton1 = new QPushButton(QStringLiteral("Übernehmen"), area);
    LMDShapeButton1->setObjectName(QStringLiteral("LMDShapeButton1"));
    LMDShapeButton1->setGeometry(32, 96, 105, 25);
    LMDShapeButton1->setEnabled(false);
    setConfirmButton(LMDShapeButton1);
    LMDShapeButton2 = new QPushButton(QStringLiteral("Schließen"), area);
    LMDShapeButton2->setObjectName(QStringLiteral("LMDShapeButton2"));
    LMDShapeButton2->setGeometry(192, 96, 105, 25);
    connect(LMDShapeButton1, &QPushButton::clicked, this, &Formdefaultdesk::LMDShapeButton1Click);
    connect(LMDShapeButton2, &QPushButton::clicked, this, &Formdefaultdesk::LMDShapeButton2Click);
}

void Formdefaultdesk::showEvent(QShowEvent *event)
{
    // FormShow runs first so the prompt text is in place before FormActivate saves and restores
    // it.
    FormShow();
    // The items are in place when the window first shows, also where no activation follows.
    FormActivate();
    BorderlessDialog::showEvent(event);
}

void Formdefaultdesk::changeEvent(QEvent *event)
{
    BorderlessDialog::changeEvent(event);
    // Only a change that leaves this window active refills the list, so the list follows
    // Formstart's current items.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void Formdefaultdesk::FormShow()
{
    m_app.applyLanguage(this);
    // Runs after applyLanguage, so the prompt shown is Label2's translated text.
    LMDComboBox1->setEditText(Label2->text());
}

void Formdefaultdesk::FormActivate()
{
    const QString shown = LMDComboBox1->currentText();
    QStringList names;
    for (int i = 0; i < m_formstart.ComboBox1->count(); ++i)
        names << m_formstart.ComboBox1->itemText(i);
    LMDComboBox1->clear();
    LMDComboBox1->addItems(names);
    // Index -1 selects no item, so the restored text matches no entry and a user activation is
    // still needed to enable Übernehmen.
    LMDComboBox1->setCurrentIndex(-1);
    LMDComboBox1->setEditText(shown);
}

void Formdefaultdesk::LMDComboBox1Click()
{
    LMDShapeButton1->setEnabled(true);
}

void Formdefaultdesk::LMDShapeButton1Click()
{
    // After an activation, currentText is the text of the item the user picked.
    const QString name = LMDComboBox1->currentText();
    m_formstart.Edit1->setText(name);
    m_app.Editdefaultdesk = name;
    LMDShapeButton1->setEnabled(false);
    close();
}

void Formdefaultdesk::LMDShapeButton2Click()
{
    close();
}

void Formdefaultdesk::done(int result)
{
    // FormClose runs before the base class ends the dialog, so the setting is written whether the
    // dialog was confirmed or closed.
    FormClose();
    BorderlessDialog::done(result);
}

void Formdefaultdesk::FormClose()
{
    m_app.writeDefaultDeskSetting();
}

} // namespace tavrin
