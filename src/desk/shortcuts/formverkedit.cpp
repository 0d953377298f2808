/*
 * One dialog either edits a shortcut slot's caption, path and parameters or copies or moves the
 * shortcut to another desk, as chosen by setMode. The constructor builds the widgets of both uses
 * and hides the transfer ones. setMode, for copy or move, hides the property inputs, shows the
 * matching button and labels, and shrinks the window. bindSlot fixes the slot and fills the
 * inputs, and it must run before the dialog shows, since FormShow decides the browse kind from the
 * path input. FormActivate refills the desk list on each activation and keeps the caption and path
 * as they stood; the snapshot and transferShortcut use these earlier values.
 */
#include "desk/shortcuts/formverkedit.h"

#include "common/lang/messagekeys.h"
#include "common/ui/keyboard.h"
#include "common/ui/pictures.h"
#include "common/ui/translate.h"
#include "common/desktop/startfolders.h"
#include "desk/shortcuts/browseservice.h"
#include "desk/shortcuts/pathinput.h"
#include "desk/layout/shortcutslots.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

namespace tavrin {

namespace {

constexpr QSize kPropertiesClientSize(490, 248);
// The border width is passed to the base and subtracted twice from the window size: 380 − 8 = 372
// by 220 − 8 = 212.
constexpr int kBorderWidth = 4;
// Copy and move: the whole window is 380 x 220.
constexpr QSize kTransferClientSize(380 - 2 * kBorderWidth, 220 - 2 * kBorderWidth);

// Labels size themselves to their text; centred ones align their text to the horizontal centre.
QLabel *makeLabel(QWidget *parent, const char *name, QPoint pos, const QString &text, bool centred = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(pos);
    if (centred)
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setAutoSize(label);
    return label;
}

// A maxLength of 0 sets no limit here; the path input's limit is applied by its PathInputLimit
// instead.
QLineEdit *makeEdit(QWidget *parent, const char *name, const QRect &geometry, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    edit->setFrame(false);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// "mssverk1", a blank, the caption in double quotes, a blank, "msscopy" or "mssverschi".
QString transferMessage(const CurrentLanguage &language, const QString &caption, bool move)
{
    return language.GetMessageText(msg::mssverk1) + QStringLiteral(" \"") + caption + QStringLiteral("\" ") +
           language.GetMessageText(move ? msg::mssverschi : msg::msscopy);
}

} // namespace

Formverkedit::Formverkedit(DeskApplication &app, Formmain &main, BrowseService &browse, DeskList deskList,
                           QWidget *parent)
    : BorderlessDialog(parent, kPropertiesClientSize, kBorderWidth, picturePath(pictures::kDialogBackground),
                       app.helpService()),
      m_app(app), m_main(main), m_browse(browse), m_deskList(std::move(deskList))
{
    setObjectName(QStringLiteral("Formverkedit"));
    setWindowTitle(QStringLiteral("Tavrin Desktop"));
    QWidget *area = clientArea();

    Label1 = makeLabel(area, "Label1", QPoint(149, 8), QStringLiteral("Eigenschaften der Verknüp"), true);
    Label1->setFixedWidth(154);
    Label4 = makeLabel(area, "Label4", QPoint(24, 48), QStringLiteral("Name"));
    dbeditlabelcapt1 = makeEdit(area, "dbeditlabelcapt1", QRect(28, 64, 249, 21), kCaptionWidth);
    Label3 = makeLabel(area, "Label3", QPoint(24, 96), QStringLiteral("Pfad"));
    // The path input holds what the bound slot's column holds (see bindSlot).
    DBEditpath1 = makeEdit(area, "DBEditpath1", QRect(24, 112, 393, 21), 0);
    // The callback reads the limit's width only when it is called, so it reports the width that
    // bindSlot set.
    m_pathLimit = new PathInputLimit(DBEditpath1, [this] { showPathTooLong(m_pathLimit->width()); });
    SpeedButton1 = new QToolButton(area);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(440, 112, 23, 22);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(QIcon(picturePath(pictures::kBrowseGlyph)));
    SpeedButton1->setToolTip(QStringLiteral("Durchsuchen"));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    Label2 = makeLabel(area, "Label2", QPoint(24, 152), QStringLiteral("Parameter"));
    // The maximum length comes from slot 1's Param column, not from the bound slot's.
    DBEditparam = makeEdit(area, "DBEditparam", QRect(24, 168, 393, 21), slotColumnWidth(SlotFamily::Param, 1));
    LMDShapeButton1 =
        makeDialogButton(area, "LMDShapeButton1", QRect(96, 208, 113, 25), QStringLiteral("O K"));
    btnstop = makeDialogButton(area, "btnstop", QRect(296, 208, 105, 25), QStringLiteral("Abbrechen"));

    LMDComboBox1 = new QComboBox(area);
    LMDComboBox1->setObjectName(QStringLiteral("LMDComboBox1"));
    LMDComboBox1->setGeometry(120, 120, 145, 21);
    LMDComboBox1->setEditable(true);
    // NoInsert keeps typed text out of the item list; the text itself is still used as the target
    // desk's name.
    LMDComboBox1->setInsertPolicy(QComboBox::NoInsert);
    LMDComboBox1->setCursor(Qt::PointingHandCursor);
    LMDComboBox1->setEditText(QStringLiteral("Desktops"));
    excludeItemsFromTranslation(LMDComboBox1);
    // Both transfer buttons share one rectangle; setMode shows only one of them.
    btncopy = makeDialogButton(area, "btncopy", QRect(64, 160, 105, 25), QStringLiteral("Kopieren"));
    btnverschieben =
        makeDialogButton(area, "btnverschieben", QRect(64, 160, 105, 25), QStringLiteral("Verschieben"));
    // "O K" confirms the properties, "Kopieren" or "Verschieben" a copy or move: whichever shows.
    setConfirmButton(LMDShapeButton1);
    setConfirmButton(btncopy);
    setConfirmButton(btnverschieben);
    // They stay disabled until an entry is picked from the list.
    btncopy->setEnabled(false);
    btnverschieben->setEnabled(false);
    Label5 = makeLabel(area, "Label5", QPoint(152, 16), QStringLiteral("Label5"), true);
    Label6 = makeLabel(area, "Label6", QPoint(56, 96), QStringLiteral("Label6"));
    Label7 = makeLabel(area, "Label7", QPoint(152, 24), QStringLiteral("Label7"), true);
    Label8 = makeLabel(area, "Label8", QPoint(56, 96), QStringLiteral("Label8"));
    // Label9 never shows; FormShow copies its text into the combo box's edit field.
    Label9 = makeLabel(area, "Label9", QPoint(0, 0), QStringLiteral("Label9"));
    // Screen readers name each field by its label.
    Label4->setBuddy(dbeditlabelcapt1);
    Label3->setBuddy(DBEditpath1);
    Label2->setBuddy(DBEditparam);
    Label6->setBuddy(LMDComboBox1);
    Label8->setBuddy(LMDComboBox1);
    // Properties mode, the starting state, needs none of these widgets.
    for (QWidget *hidden : {static_cast<QWidget *>(LMDComboBox1), static_cast<QWidget *>(btncopy),
                            static_cast<QWidget *>(btnverschieben), static_cast<QWidget *>(Label5),
                            static_cast<QWidget *>(Label6), static_cast<QWidget *>(Label7),
                            static_cast<QWidget *>(Label8), static_cast<QWidget *>(Label9)})
        hidden->hide();

    connect(SpeedButton1, &QToolButton::clicked, this, &Formverkedit::SpeedButton1Click);
    connect(LMDShapeButton1, &QPushButton::clicked, this, &Formverkedit::Button1Click);
    // Return in the name stores the properties also in the copy and move modes, where the
    // default button copies or moves.
    takeReturn(dbeditlabelcapt1, [this] { Button1Click(); });
    connect(btnstop, &QPushButton::clicked, this, &Formverkedit::btnstopClick);
    // Picking an entry is what enables the transfer buttons.
    connect(LMDComboBox1, &QComboBox::activated, this, &Formverkedit::LMDComboBox1Click);
    connect(btncopy, &QPushButton::clicked, this, &Formverkedit::btncopyClick);
    connect(btnverschieben, &QPushButton::clicked, this, &Formverkedit::btnverschiebenClick);
}

QString Formverkedit::messageText(const MessageKey &key) const
{
    return m_app.language().GetMessageText(key);
}

void Formverkedit::setMode(Mode mode)
{
    m_mode = mode;
    // Properties mode keeps the layout the constructor built; only the transfer modes rearrange
    // it.
    if (mode == Mode::Properties)
        return;
    for (QWidget *hidden :
         {static_cast<QWidget *>(DBEditpath1), static_cast<QWidget *>(DBEditparam),
          static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label2),
          static_cast<QWidget *>(LMDShapeButton1), static_cast<QWidget *>(SpeedButton1)})
        hidden->hide();
    const bool copy = mode == Mode::Copy;
    (copy ? btnverschieben : btncopy)->hide();
    (copy ? btncopy : btnverschieben)->show();
    (copy ? Label5 : Label7)->show();
    (copy ? Label6 : Label8)->show();
    LMDComboBox1->show();
    // The window is the client area plus the border on each side: 372 + 8 = 380 wide.
    setFixedSize(kTransferClientSize + QSize(2 * kBorderWidth, 2 * kBorderWidth));
    clientArea()->resize(kTransferClientSize);
    // Cancel moves onto the transfer button's row at y 160.
    btnstop->move(224, 160);
    Label1->move(120, Label1->y());
    // The window is centred again after shrinking.
    centreOnScreen();
}

void Formverkedit::bindSlot(int slot)
{
    m_slot = slot;
    // The limit width is set before showStored fills the path input.
    m_pathLimit->setWidth(slotColumnWidth(SlotFamily::Path, slot));
    showStored();
}

void Formverkedit::showPathTooLong(int width)
{
    m_app.ShowMessageWindow(pathTooLongMessage(m_app.language(), width));
}

void Formverkedit::showStored()
{
    const DeskTable &table = m_app.table();
    dbeditlabelcapt1->setText(table.slotField(SlotFamily::LabelCapt, m_slot));
    DBEditpath1->setText(table.slotField(SlotFamily::Path, m_slot));
    DBEditparam->setText(table.slotField(SlotFamily::Param, m_slot));
}

void Formverkedit::showEvent(QShowEvent *event)
{
    FormShow();
    BorderlessDialog::showEvent(event);
    // The properties start on the name, selected, to be typed over (F2 on a shortcut).
    // Once the showing is done (the dialog gives its first control the focus as it shows).
    if (m_mode == Mode::Properties) {
        // A zero-delay timer runs after the show has finished and the dialog has focused its first
        // control; tying it to the edit drops the call if the edit is destroyed first.
        QTimer::singleShot(0, dbeditlabelcapt1, [edit = dbeditlabelcapt1] {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        });
    }
}

void Formverkedit::changeEvent(QEvent *event)
{
    // ActivationChange arrives both when the window gains and when it loses activation;
    // isActiveWindow limits the refill to gaining it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    BorderlessDialog::changeEvent(event);
}

void Formverkedit::FormShow()
{
    // Only an existing folder selects the folder browser; a path that is missing or names a file
    // opens the file dialog.
    browseKind = QFileInfo(DBEditpath1->text()).isDir() ? BrowseKind::Folder : BrowseKind::File;
    m_app.applyLanguage(this);
    // The centred titles keep their centre when a translation changes their width.
    for (QLabel *title : {Label5, Label7}) {
        // The centre is kept: at x 152 and width 60 the centre is 182, so a new width of 100 moves
        // the label to x 132.
        const int centre = title->x() + title->width() / 2;
        title->adjustSize();
        title->move(centre - title->width() / 2, title->y());
    }
    for (QLabel *label : {Label4, Label3, Label2, Label6, Label8})
        label->adjustSize();
    // Each show resets the combo box's edit field to Label9's text, as translated by
    // applyLanguage.
    LMDComboBox1->setEditText(Label9->text());
}

void Formverkedit::FormActivate()
{
    // Refilling keeps what the edit field shows.
    const QString text = LMDComboBox1->currentText();
    LMDComboBox1->clear();
    // When m_deskList is unset the list stays empty.
    if (m_deskList)
        LMDComboBox1->addItems(m_deskList());
    LMDComboBox1->setEditText(text);
    // These are the values before the user's edits; the snapshot and the transfer request use them
    // as the shortcut's old caption and path.
    Editpath = DBEditpath1->text();
    Editlabelcapt = dbeditlabelcapt1->text();
}

void Formverkedit::SpeedButton1Click()
{
    const QString start = chooserStartFolder(DBEditpath1->text());
    // The file dialog gets no title here.
    const auto chosen = browseKind == BrowseKind::Folder ? m_browse.browseFolder(this, start)
                                                         : m_browse.browseFile(this, QString(), start);
    if (!chosen)
        return;
    // A chosen path that is too long is refused whole and the input keeps what it had.
    if (!m_pathLimit->fits(*chosen)) {
        showPathTooLong(m_pathLimit->width());
        return;
    }
    DBEditpath1->setText(*chosen);
}

void Formverkedit::Button1Click()
{
    if (dbeditlabelcapt1->text().isEmpty()) {
        // The pending changes are dropped: the inputs show the stored texts again.
        showStored();
        m_app.ShowMessageWindow(messageText(msg::mssname1));
        return;
    }
    if (!m_pathLimit->fits(DBEditpath1->text())) {
        showPathTooLong(m_pathLimit->width()); // never stored cut; the window stays open
        return;
    }
    DeskTable &table = m_app.table();
    // The snapshot names the shortcut by its caption from before this edit.
    m_app.snapshotBeforeChange(msg::msssnapshortedit, {Editlabelcapt, table.currentDeskName()});
    try {
        table.edit();
        table.setSlotField(SlotFamily::LabelCapt, m_slot, dbeditlabelcapt1->text());
        table.setSlotField(SlotFamily::Path, m_slot, DBEditpath1->text());
        table.setSlotField(SlotFamily::Param, m_slot, DBEditparam->text());
        table.post();
    } catch (const StoreError &error) {
        // On a store error the edit is cancelled and the dialog stays open with the user's input.
        table.cancel();
        m_app.showError(error);
        return;
    }
    m_main.DrawCurrentDesk();
    accept();
}

void Formverkedit::btnstopClick()
{
    reject();
}

void Formverkedit::LMDComboBox1Click()
{
    // Any pick enables both buttons, though only one of them is visible.
    btnverschieben->setEnabled(true);
    btncopy->setEnabled(true);
}

void Formverkedit::btncopyClick()
{
    transfer(false);
}

void Formverkedit::btnverschiebenClick()
{
    transfer(true);
}

void Formverkedit::transfer(bool move)
{
    TransferRequest request;
    request.mode = move ? TransferMode::Move : TransferMode::Copy;
    request.sourceSlot = m_slot;
    // The current inputs go along with the caption and path from activation, so the transfer sees
    // both the new and the old values.
    request.edits = SlotEdits{dbeditlabelcapt1->text(), DBEditpath1->text(), DBEditparam->text()};
    request.caption = Editlabelcapt;
    request.path = Editpath;
    request.targetDesk = LMDComboBox1->currentText();
    // Only a move takes a snapshot; a copy takes none.
    if (move)
        m_app.snapshotBeforeChange(msg::msssnapshortmove, {Editlabelcapt, m_app.table().currentDeskName()});

    TransferResult result;
    try {
        result = transferShortcut(m_app.table(), request);
    } catch (const StoreError &error) {
        // A store error is shown and the dialog stays open.
        m_app.showError(error);
        return;
    }
    // The dialog stays open so another desk name can be entered.
    if (result.outcome == TransferResult::Outcome::NoSuchDesk) {
        m_app.ShowMessageWindow(messageText(msg::mssnodesk));
        return;
    }
    if (result.outcome == TransferResult::Outcome::PathTooLong) {
        // The width reported is that of the target slot's Path column, which the result names.
        showPathTooLong(slotColumnWidth(SlotFamily::Path, result.targetSlot));
        return;
    }
    // Reached after a full target and after a success alike.
    m_main.checkDeskInMenus(m_app.table().currentDeskName());
    // A full target only shows a message, with no redraw, and the dialog still closes.
    if (result.outcome == TransferResult::Outcome::TargetFull) {
        m_app.ShowMessageWindow(messageText(msg::mssverk));
    } else {
        m_main.DrawCurrentDesk();
        // The message is mssverk1, the caption from the result in quotes, then msscopy or
        // mssverschi.
        m_app.ShowMessageWindow(transferMessage(m_app.language(), result.caption, move));
    }
    accept();
}

} // namespace tavrin
