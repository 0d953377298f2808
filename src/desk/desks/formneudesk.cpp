#include "desk/desks/formneudesk.h"

#include "common/lang/messagekeys.h"
#include "common/ui/helpbutton.h"
#include "common/ui/keyboard.h"
#include "desk/desks/formback.h"
#include "desk/desks/formstart.h"
#include "desk/store/desktable.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrin {

namespace {
constexpr int kHelpContext = 400;
constexpr int kNameLength = 30;
const QString kFalse = QStringLiteral("false");
} // namespace

Formneudesk::Formneudesk(DeskApplication &app, Formmain &formmain, Formstart &formstart, DeskDialogs &dialogs,
                         QWidget *parent)
    : DeskDialogBase(app, parent, QSize(460, 168), 4), m_formmain(formmain), m_formstart(formstart),
      m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Formneudesk"));
    setWindowTitle(QStringLiteral("Neuer Desktop")); // the layout leaves the window name
    QWidget *area = clientArea();
    Lbgeben = addLabel(area, "Lbgeben", QStringLiteral("Geben Sie den Namen für den neuen Desktop ein !"), {85, 32},
                       {292, 13});
    Lbname = addLabel(area, "Lbname", QStringLiteral("Name"), {64, 67}, {33, 13});
    Editdesk = new QLineEdit(area);
    Editdesk->setObjectName(QStringLiteral("Editdesk"));
    Editdesk->setGeometry(130, 64, 201, 21);
    Editdesk->setMaxLength(kNameLength);
    Lbname->setBuddy(Editdesk); // a screen reader names the field by its label
    SpeedButton2 = addHelpButton(area, QStringLiteral("SpeedButton2"), {392, 64}, kHelpContext);
    Button3 = addButton(area, "Button3", QStringLiteral("Übernehmen"), {32, 120, 105, 25});
    Button3->setEnabled(false);
    JvTransparentButton1 = addButton(area, "JvTransparentButton1", QStringLiteral("Desktop einrichten"), {176, 120, 121, 25});
    JvTransparentButton1->setEnabled(false);
    Button1 = addButton(area, "Button1", QStringLiteral("Schließen"), {336, 120, 105, 25});

    // Return in the name field confirms: "Übernehmen" is the default button.
    setConfirmButton(Button3);
    connect(Editdesk, &QLineEdit::textChanged, this, [this] { DBEditnameChange(); });
    connect(Button3, &QPushButton::clicked, this, &Formneudesk::Button3Click);
    connect(JvTransparentButton1, &QPushButton::clicked, this, &Formneudesk::JvTransparentButton1Click);
    connect(Button1, &QPushButton::clicked, this, &Formneudesk::Button1Click);
    DBEditname = m_app.table().currentDeskName();
    connect(&m_app.table(), &DeskTable::currentDeskNameChanged, this, &Formneudesk::currentNameChanged);
}

void Formneudesk::currentNameChanged(const QString &name)
{
    if (name == DBEditname)
        return;
    DBEditname = name;
    if (isVisible())
        DBEditnameChange();
}

void Formneudesk::showEvent(QShowEvent *event)
{
    FormShow();
    DeskDialogBase::showEvent(event);
}

void Formneudesk::FormShow()
{
    m_formmain.StoreIconPositions();
    DeskTable &table = m_app.table();
    try {
        if (table.isOpen() && table.state() != DeskTable::State::Insert) {
            const bool hadName = !DBEditname.isEmpty();
            table.insert();
            if (hadName)
                DBEditnameChange();
        }
    } catch (const StoreError &error) {
        m_app.showError(error);
    }
    JvTransparentButton1->setEnabled(false);
    Editdesk->clear();
    m_app.applyLanguage(this);
}

void Formneudesk::DBEditnameChange()
{
    Button3->setEnabled(true);
}

void Formneudesk::Button3Click()
{
    const QString name = Editdesk->text();
    DeskTable &table = m_app.table();
    try {
        if (table.locate(name)) {
            m_formmain.DrawCurrentDesk();
            m_app.ShowMessageWindow(messageText(msg::mssname));
            m_formmain.checkDeskInMenus(name);
        } else if (isBlankDeskName(name)) {
            m_app.ShowMessageWindow(messageText(msg::mssname1));
        } else {
            {
                // The desk window follows the name once the record is complete; a half-written
                // record would be drawn with empty colours.
                ControlsDisabled suspended(table);
                table.insert();
                try {
                    table.setField(QStringLiteral("desktop"), name);
                    for (int slot = 1; slot <= kSlotCount; ++slot)
                        table.setSlotField(SlotFamily::Visible, slot, kFalse);
                    table.setField(QStringLiteral("color"), QStringLiteral("clteal"));
                    table.setField(QStringLiteral("labelcolor"), QStringLiteral("clwhite"));
                    table.setField(QStringLiteral("bildstretch"), kFalse);
                    table.post();
                } catch (...) {
                    // A record that could not be stored must not stay pending: the next search
                    // would post it behind the desk lists' back. Dropped, a retry is a first try.
                    table.cancel();
                    throw;
                }
            }
            m_formmain.RebuildDeskMenus();
            m_formstart.ComboBox1->clear();
            m_formstart.ComboBox1->addItems(m_formmain.ListBox1);
            m_formstart.ComboBox1->setEditText(m_formmain.DBEdit2);
            JvTransparentButton1->setEnabled(true);
            m_app.writeDefaultDeskSetting();
            m_formmain.show();
            m_formstart.raise();
            raise();
            m_app.ShowMessageWindow(messageText(msg::M02) + QLatin1Char('"') + name + QLatin1Char('"') +
                                    QLatin1Char('\n') + messageText(msg::M01));
            Button3->setEnabled(false);
        }
        // The desk-name label shows the stored name of the desk found, not the name as typed (a
        // refused name may differ from it in letter case).
        if (table.locate(name) && m_formmain.DBEdit2 != table.currentDeskName())
            m_formmain.DBEdit2Change(table.currentDeskName());
    } catch (const StoreError &error) {
        m_app.showError(error);
    }
    m_formmain.DrawCurrentDesk();
}

void Formneudesk::endPendingBlank()
{
    DeskTable &table = m_app.table();
    // Only the blank record begun on show is dropped; a record with a name is never pending here.
    if (table.isOpen() && table.state() == DeskTable::State::Insert && !table.modified())
        table.cancel();
}

void Formneudesk::Button1Click()
{
    close();
}

void Formneudesk::done(int result)
{
    endPendingBlank();
    DeskDialogBase::done(result);
}

void Formneudesk::JvTransparentButton1Click()
{
    close();
    Formback background(m_app, m_formmain, m_dialogs, &m_formmain);
    m_formstart.runModal(background);
}

} // namespace tavrin
