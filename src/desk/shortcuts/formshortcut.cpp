/*
 * Builds and drives the two-page shortcut wizard for both kinds. The constructor takes positions
 * from one of two WizardLayout tables, puts page 1 (location, plus parameters and the application
 * chooser for files) and page 2 (caption) into a QStackedWidget, and places a shared button panel
 * below. setSlot must run before the wizard shows, because it fixes the slot the finish step
 * writes and the width the path input may hold. Each show resets every input. "Weiter" checks the
 * path and moves to page 2, where the same button, now carrying the finish text, writes the slot
 * in one edit/post transaction. Every close rewrites the default desk setting.
 */
#include "desk/shortcuts/formshortcut.h"

#include "common/ui/accelerators.h"
#include "common/desktop/startfolders.h"
#include "common/ui/helpbutton.h"
#include "common/ui/keyboard.h"
#include "common/ui/pictures.h"
#include "desk/shortcuts/browseservice.h"
#include "desk/shortcuts/pathinput.h"
#include "desk/layout/shortcutslots.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace tavrin {

namespace {

// ButtonweiterClick tells page 1 from page 2 by comparing the button text with the finish message,
// so this text must never equal that message.
const QString kNext = QStringLiteral("Weiter  >");
const QString kCreateCaption = QStringLiteral("Verknüpfungen erstellen");
const QString kDesignCaption = QStringLiteral("Tavrin Desktop - Verknüpfungen erstellen");

constexpr int kFileWizardButtonWidth = 97;

// The positions that differ between the two kinds.
struct WizardLayout {
    QSize clientSize;
    // The button panel starts at this y and is 47 high, so it must add up to the client height:
    // 247 + 47 = 294 for files, 208 + 47 = 255 for folders.
    int pageHeight;
    QSize label3Size;
    QString intro;
    QRect edit1;
    QRect browse;
    QPoint label5;
    // Left edges of "< Zurück", "Weiter" and "Abbrechen", in that order, inside the panel.
    int buttonLefts[3];
};

const WizardLayout kFileLayout{
    QSize(495, 294),
    247,
    QSize(311, 52),
    QStringLiteral("Mit diesem Assistenten können Sie Verknüpfungen mit Programmen, "
                   "Dateien oder Internetlinks erstellen"),
    QRect(29, 84, 340, 18),
    // "Durchsuchen..." and "Anwendungen..." below it are wider at the window's font than the 81
    // pixels the browse button once had: both take the width that holds the longer one.
    QRect(384, 80, kFileWizardButtonWidth, 25),
    QPoint(56, 184),
    {184, 272, 360}};
// The folder layout has no parameter row, so its pages are 39 pixels lower than the file layout's.
const WizardLayout kFolderLayout{
    QSize(442, 255),
    208,
    QSize(311, 39),
    QStringLiteral("Mit diesem Assistenten können Sie Verknüpfungen mit Ordern erstellen"),
    QRect(30, 86, 385, 18),
    QRect(160, 112, 89, 25),
    QPoint(56, 144),
    {168, 264, 360}};

// Unlike the delete dialog's labels, these wrap their text instead of centring it.
QLabel *makeLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setWordWrap(true);
    return label;
}

// Frameless, so the inputs sit directly on the background picture.
QLineEdit *makeEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    edit->setFrame(false);
    return edit;
}

} // namespace

ShortcutWizard::ShortcutWizard(Kind kind, DeskApplication &app, Formmain &main, BrowseService &browse,
                               QWidget *parent)
    : BorderlessDialog(parent, kind == Kind::File ? kFileLayout.clientSize : kFolderLayout.clientSize, 1,
                       picturePath(pictures::kDialogBackground), app.helpService()),
      m_kind(kind), m_app(app), m_main(main), m_browse(browse)
{
    const WizardLayout &layout = kind == Kind::File ? kFileLayout : kFolderLayout;
    const int width = layout.clientSize.width();
    setWindowTitle(kDesignCaption);

    // Page 1 is index 0 and page 2 is index 1; currentPage adds one.
    m_pages = new QStackedWidget(clientArea());
    m_pages->setGeometry(0, 0, width, layout.pageHeight);
    auto *page1 = new PictureArea(m_pages, loadPicture(pictures::kDialogBackground));
    auto *page2 = new PictureArea(m_pages, loadPicture(pictures::kDialogBackground));
    m_pages->addWidget(page1);
    m_pages->addWidget(page2);

    Label3 = makeLabel(page1, "Label3", QRect(QPoint(48, 16), layout.label3Size), layout.intro);
    // In the file wizard Label2 is needed later for "Parameter :", so the location caption there
    // is Label8; the folder wizard uses Label2 for it.
    if (kind == Kind::File) {
        Label8 = makeLabel(page1, "Label8", QRect(48, 64, 260, 13),
                           QStringLiteral("Geben Sie den Speicherort des Elements ein:"));
    } else {
        Label2 = makeLabel(page1, "Label2", QRect(48, 64, 260, 13),
                           QStringLiteral("Geben Sie den Speicherort des Elements ein:"));
    }
    Edit1 = makeEdit(page1, "Edit1", layout.edit1);
    // The limit gets showPathTooLong as its callback; its width comes from setSlot.
    m_pathLimit = new PathInputLimit(Edit1, [this] { showPathTooLong(); });
    // Mouse tracking makes Edit1 send move events without a pressed button; the event filter turns
    // them into the tooltip update.
    Edit1->setMouseTracking(true);
    Edit1->installEventFilter(this);
    LMDShapeButton1 =
        makeDialogButton(page1, "LMDShapeButton1", layout.browse, QStringLiteral("Durchsuchen..."));
    // Editparam, Buttonanwendungen and SpeedButton1 stay null in the folder wizard, and later code
    // tests Editparam for this.
    if (kind == Kind::File) {
        Label2 = makeLabel(page1, "Label2", QRect(32, 128, 69, 13), QStringLiteral("Parameter :"));
        SpeedButton1 =
            addHelpButton(page1, QStringLiteral("SpeedButton1"), QPoint(128, 120), kParameterHelpContext);
        SpeedButton1->setToolTip(QStringLiteral("Was sind Parameter?"));
        Editparam = makeEdit(page1, "Editparam", QRect(32, 144, 377, 21));
        Buttonanwendungen = makeDialogButton(page1, "Buttonanwendungen", QRect(384, 108, kFileWizardButtonWidth, 25),
                                             QStringLiteral("Anwendungen..."));
        connect(Buttonanwendungen, &QPushButton::clicked, this, &ShortcutWizard::ButtonanwendungenClick);
    }
    // Screen readers name each field by its label.
    (kind == Kind::File ? Label8 : Label2)->setBuddy(Edit1);
    if (kind == Kind::File)
        Label2->setBuddy(Editparam);
    Label5 =
        makeLabel(page1, "Label5", QRect(layout.label5, QSize(307, 26)),
                  QStringLiteral("Klicken Sie auf \"Weiter\", um den Installationsvorgang fortzusetzen."));

    Label6 = makeLabel(page2, "Label6", QRect(72, 24, 272, 13),
                       QStringLiteral("Geben Sie den Namen für die Verknüpfung ein:"));
    Edit4 = makeEdit(page2, "Edit4", QRect(96, 64, 225, 18));
    Edit4->setMaxLength(kCaptionWidth);
    Label6->setBuddy(Edit4);
    Label7 =
        makeLabel(page2, "Label7", QRect(80, 144, 296, 26),
                  QStringLiteral("Klicken Sie auf \"Fertig stellen\", um die Verknüpfung zu erstellen."));

    Panel1 = new PictureArea(clientArea(), loadPicture(pictures::kDialogBackground));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The panel sits directly below the pages, outside the stack, so it stays the same on both
    // pages.
    Panel1->setGeometry(0, layout.pageHeight, width, 47);
    Buttonback = makeDialogButton(Panel1, "Buttonback", QRect(layout.buttonLefts[0], 12, 75, 25),
                                  QStringLiteral("< Zurück"));
    Buttonweiter = makeDialogButton(Panel1, "Buttonweiter", QRect(layout.buttonLefts[1], 12, 75, 25), kNext);
    Buttonabbrechen = makeDialogButton(Panel1, "Buttonabbrechen", QRect(layout.buttonLefts[2], 12, 75, 25),
                                       QStringLiteral("Abbrechen"));
    // Page 1 has nothing to go back to.
    Buttonback->setEnabled(false);
    setConfirmButton(Buttonweiter);

    connect(LMDShapeButton1, &QPushButton::clicked, this, &ShortcutWizard::Button1Click);
    connect(Buttonweiter, &QPushButton::clicked, this, &ShortcutWizard::ButtonweiterClick);
    connect(Buttonback, &QPushButton::clicked, this, &ShortcutWizard::ButtonbackClick);
    connect(Buttonabbrechen, &QPushButton::clicked, this, &ShortcutWizard::ButtonabbrechenClick);
}

Formshortcut::Formshortcut(DeskApplication &app, Formmain &main, BrowseService &browse, QWidget *parent)
    : ShortcutWizard(Kind::File, app, main, browse, parent)
{
    setObjectName(QStringLiteral("Formshortcut"));
}

Formshortcutordner::Formshortcutordner(DeskApplication &app, Formmain &main, BrowseService &browse,
                                       QWidget *parent)
    : ShortcutWizard(Kind::Folder, app, main, browse, parent)
{
    setObjectName(QStringLiteral("Formshortcutordner"));
}

// The path input's width is looked up from the Path column of this particular slot.
void ShortcutWizard::setSlot(int slot)
{
    m_slot = slot;
    m_pathLimit->setWidth(slotColumnWidth(SlotFamily::Path, slot));
}

void ShortcutWizard::showPathTooLong()
{
    m_app.ShowMessageWindow(pathTooLongMessage(m_app.language(), m_pathLimit->width()));
}

int ShortcutWizard::currentPage() const
{
    return m_pages->currentIndex() + 1;
}

QString ShortcutWizard::messageText(const MessageKey &key) const
{
    return m_app.language().GetMessageText(key);
}

void ShortcutWizard::showEvent(QShowEvent *event)
{
    FormShow();
    BorderlessDialog::showEvent(event);
}

// The same window is reused for each run, so everything from a previous run is reset: all inputs,
// the browsed file, the page and the forward button's text. Only the file wizard's title is reset
// here.
void ShortcutWizard::FormShow()
{
    Edit4->setMaxLength(kCaptionWidth);
    Edit1->clear();
    Edit4->clear();
    if (Editparam)
        Editparam->clear();
    m_browsedFile.clear();
    m_pages->setCurrentIndex(0);
    Buttonweiter->setText(kNext);
    if (m_kind == Kind::File)
        setWindowTitle(kCreateCaption);
    m_app.applyLanguage(this);
}

void ShortcutWizard::Button1Click()
{
    // The dialog opens at a folder derived from whatever is typed in Edit1.
    const QString start = chooserStartFolder(Edit1->text());
    // The file wizard opens the open-file dialog titled with mssverk3; the folder wizard opens the
    // folder browser.
    const auto chosen = m_kind == Kind::File ? m_browse.browseFile(this, messageText(msg::mssverk3), start)
                                             : m_browse.browseFolder(this, start);
    if (!chosen)
        return;
    // A path the slot cannot hold is refused whole; the input keeps what it had.
    if (!m_pathLimit->fits(*chosen)) {
        showPathTooLong();
        return;
    }
    // Only the file kind remembers the browsed path, because proposal uses it only for files.
    if (m_kind == Kind::File)
        m_browsedFile = *chosen;
    Edit1->setText(*chosen);
}

void ShortcutWizard::ButtonanwendungenClick()
{
    // Cancelling leaves both Edit1 and the remembered file untouched.
    if (const auto launcher = m_browse.chooseApplication(this, messageText(msg::mssverk3), m_app.interfaceLocale())) {
        m_browsedFile = *launcher;
        Edit1->setText(*launcher);
    }
}

QString ShortcutWizard::proposal() const
{
    // For folders the typed or browsed text in Edit1 is the only source of the name.
    if (m_kind == Kind::Folder)
        return proposeFolderName(Edit1->text());
    // The browsed file, as long as there is one; a typed path only when the user never browsed.
    // A launcher file proposes the name of its application.
    return proposeShortcutName(m_browsedFile.isEmpty() ? Edit1->text() : m_browsedFile, m_app.interfaceLocale());
}

void ShortcutWizard::ButtonweiterClick()
{
    // Runs on every click, including those that stop at a message.
    m_main.StoreIconPositions();
    const QString finish = messageText(msg::mssverkx);
    // The mark added by assignAccelerators is stripped first, so an accelerator in the text does
    // not hide the finish text; any other text means page 1.
    if (withoutAccelerator(Buttonweiter->text()) != finish) {
        if (Edit1->text().isEmpty()) {
            m_app.ShowMessageWindow(messageText(msg::mssort));
            return;
        }
        if (!m_pathLimit->fits(Edit1->text())) {
            showPathTooLong(); // never stored cut: the wizard stays on page 1
            return;
        }
        // The button is relabelled first, then assignAccelerators runs, so the new text gets its
        // key.
        Buttonweiter->setText(finish);
        assignAccelerators(this);
        m_pages->setCurrentIndex(1);
        Buttonback->setEnabled(true);
        // The name is proposed again on each forward step, which replaces any caption typed before
        // going back.
        Edit4->setText(proposal());
        setWindowTitle(m_kind == Kind::File ? QStringLiteral("Programmbezeichnung auswählen")
                                            : QStringLiteral("Ordnerbezeichnung auswählen"));
        return;
    }

    // With an empty caption the wizard stays on page 2 and only shows the message; the desk is
    // still redrawn below.
    if (Edit4->text().isEmpty()) {
        m_app.ShowMessageWindow(messageText(msg::mssname2));
    } else {
        // The caption is shown and stored exactly as insertWrapBlank returns it.
        const QString caption = insertWrapBlank(Edit4->text());
        Edit4->setText(caption);
        DeskTable &table = m_app.table();
        try {
            table.edit();
            table.setSlotField(SlotFamily::Path, m_slot, Edit1->text());
            if (Editparam)
                table.setSlotField(SlotFamily::Param, m_slot, Editparam->text());
            table.setSlotField(SlotFamily::LabelCapt, m_slot, caption);
            // A new shortcut is placed at x 400 and 80 pixels above the main window's bottom edge;
            // a 768-high main window gives top 688.
            table.setSlotIntField(SlotFamily::Left, m_slot, 400);
            table.setSlotIntField(SlotFamily::Top, m_slot, m_main.height() - 80);
            // Written last within the transaction, after every other field is set.
            table.setSlotField(SlotFamily::Visible, m_slot, QStringLiteral("true"));
            table.post();
        } catch (const StoreError &error) {
            // The edit is cancelled and the wizard stays open without redrawing, so the user can
            // retry.
            table.cancel();
            m_app.showError(error);
            return;
        }
        accept();
    }
    m_main.DrawCurrentDesk();
}

void ShortcutWizard::ButtonbackClick()
{
    m_pages->setCurrentIndex(0);
    Buttonback->setEnabled(false);
    // Buttonweiter is made the confirm button again together with its page-1 text.
    setConfirmButton(Buttonweiter);
    Buttonweiter->setText(kNext);
    assignAccelerators(this);
    // Resets to kCreateCaption for both kinds, including the folder wizard.
    setWindowTitle(kCreateCaption);
}

void ShortcutWizard::ButtonabbrechenClick()
{
    reject();
}

// Accept and reject both pass through done, so FormClose runs on each close.
void ShortcutWizard::done(int result)
{
    FormClose();
    BorderlessDialog::done(result);
}

void ShortcutWizard::FormClose()
{
    m_app.writeDefaultDeskSetting();
}

void ShortcutWizard::Edit1MouseMove()
{
    // The tooltip shows the full path when it is wider than the field.
    Edit1->setToolTip(Edit1->text());
}

bool ShortcutWizard::eventFilter(QObject *watched, QEvent *event)
{
    // The event still goes on to the base class; the filter only watches and never swallows it.
    if (watched == Edit1 && event->type() == QEvent::MouseMove)
        Edit1MouseMove();
    return BorderlessDialog::eventFilter(watched, event);
}

} // namespace tavrin
