/*
 * Builds the settings window that leads to the desk dialogs; FormCreate shows it only when no
 * usable desk exists. showDesks fills its desk list and default-desk field from the desk window,
 * and other windows call it after they change the table. Requests for the new-desk and language
 * windows leave as signals. The default-desk, background and about windows run modally through
 * runModal, which puts this window back on top afterwards. The "show at start" check box is read
 * from a file when the window is built and on each show, and written on every close through done.
 */
#include "desk/desks/formstart.h"

#include "common/lang/messagekeys.h"
#include "common/platform/programstart.h"
#include "common/settings/formstorage.h"
#include "common/ui/controlnames.h"
#include "common/ui/helpservice.h"
#include "common/ui/keyboard.h"
#include "common/ui/pictures.h"
#include "desk/window/screenssetting.h"
#include "common/ui/translate.h"
#include "desk/desks/clicklabel.h"
#include "desk/desks/dialogservices.h"
#include "desk/desks/formback.h"
#include "desk/desks/formdefaultdesk.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"
#include "desk/window/splashform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace tavrin {

namespace {
// The same help context serves F1 and the "Hilfe" button.
constexpr int kHelpContext = 100;
const QString kNone = QStringLiteral("Keine");
} // namespace

Formstart::Formstart(DeskApplication &app, Formmain &formmain, DeskDialogs &dialogs, QWidget *parent)
    : BorderlessDialog(parent, QSize(545, 353), 5, picturePath(pictures::kDialogBackground), app.helpService()),
      m_app(app), m_formmain(formmain), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Formstart"));
    setWindowTitle(QStringLiteral("Tavrin Desktop - Einstellungen"));
    // Not modal, so the desk window stays usable while the settings are open.
    setModal(false);
    // F1 opens the help of the program, as "Hilfe" does.
    setHelpContext(kHelpContext);
    QWidget *area = clientArea();

    btndeskadd = addButton("btndeskadd", QStringLiteral("Desktop hinzufügen"), {72, 40}, 129,
                           QStringLiteral("Erstellen Sie einen\r\nneuen Desktop"));
    Bevel2 = new QFrame(area);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Bevel2->setFrameShape(QFrame::Box);
    Bevel2->setFrameShadow(QFrame::Sunken);
    Bevel2->setGeometry(56, 88, 161, 57);
    Lbmeindesk = new QLabel(QStringLiteral("Meine Desktops:"), area);
    Lbmeindesk->setObjectName(QStringLiteral("Lbmeindesk"));
    Lbmeindesk->setGeometry(80, 96, 99, 13);
    Lbmeindesk->setAlignment(Qt::AlignCenter);
    ComboBox1 = new QComboBox(area);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setFrame(false);
    ComboBox1->setCursor(Qt::PointingHandCursor);
    ComboBox1->setGeometry(72, 112, 121, ComboBox1->sizeHint().height());
    ComboBox1->setEditText(QStringLiteral("Desktops"));
    excludeItemsFromTranslation(ComboBox1);
    Lbmeindesk->setBuddy(ComboBox1);
    // activated fires only on a user's choice, not on setEditText, so showDesks never switches
    // desks.
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1Click(); });

    Bevel1 = new QFrame(area);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(56, 160, 161, 81);
    btnstandard = addButton("btnstandard", QStringLiteral("Standard Desktop"), {72, 176}, 121,
                            QStringLiteral("Wählen Sie den Desktop aus,\r\nder beim Start des Programms\r\nerscheinen soll"));
    Edit1 = new QLineEdit(area);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    Edit1->setCursor(Qt::PointingHandCursor);
    Edit1->setGeometry(72, 208, 121, Edit1->sizeHint().height());
    nameAfter(Edit1, btnstandard); // the default desk's field under its button

    btnhintergrund = addButton("btnhintergrund", QStringLiteral("Hintergrund"), {344, 40}, 121,
                               QStringLiteral("Hintergrundfarbe, Hintergrundbilder,\r\nFarbe des Textes bearbeiten"));
    btnhilfe = addButton("btnhilfe", QStringLiteral("Hilfe"), {344, 83}, 121, QStringLiteral("Hilfe zum Programm"));
    btnupdate = addButton("btnupdate", QStringLiteral("Online Update"), {344, 176}, 121);
    btnsprache = addButton("btnsprache", QStringLiteral("Sprache"), {344, 224}, 121);
    btnclose = addButton("btnclose", QStringLiteral("Schließen"), {384, 296}, 121);
    // The window confirms nothing: Return closes it, as Escape does. The desk list keeps its
    // Return (an editable combo box takes it), and a focused button presses itself.
    setConfirmButton(btnclose);

    checkstart = new QCheckBox(area);
    checkstart->setObjectName(QStringLiteral("checkstart"));
    checkstart->setGeometry(344, 328, 17, 17);
    checkstart->setChecked(true);
    checkstart->setCursor(Qt::PointingHandCursor);
    // Read at start too, so that the value written when the program ends is the stored one also
    // when the window was never shown.
    checkstart->setChecked(readCheckstart(formStoragePath(), true));
    lbstart = new QLabel(QStringLiteral("Beim Start anzeigen"), area);
    lbstart->setObjectName(QStringLiteral("lbstart"));
    lbstart->move(376, 328);
    setAutoSize(lbstart);
    lbstart->setBuddy(checkstart);

    // Whether the desk covers every monitor; kept in deskscreens.ini (see screenssetting.h),
    // written when the user changes it, so that deskstart.ini stays as it was.
    checkscreens = new QCheckBox(QStringLiteral("Auf allen Bildschirmen"), area);
    checkscreens->setObjectName(QStringLiteral("checkscreens"));
    checkscreens->setGeometry(344, 263, 161, 19);
    checkscreens->setCursor(Qt::PointingHandCursor);
    checkscreens->setToolTip(QStringLiteral("Den Desktop auf allen Bildschirmen zeigen,\r\nnicht nur auf dem Hauptbildschirm"));
    // The box starts from the desk window's present coverage, not from the file.
    checkscreens->setChecked(m_formmain.coversAllScreens());
    connect(checkscreens, &QCheckBox::toggled, this, [this](bool on) {
        // A failed write is reported, but the desk window still switches, so the change holds for
        // the running program.
        if (!writeAllScreensSetting(m_app.programDir(), on))
            m_app.reportSettingsWriteFailure(m_app.programFile(QString::fromLatin1(kScreensSettingFileName)));
        m_formmain.setCoversAllScreens(on);
    });

    Image2 = new ClickLabel(area);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(loadPicture(pictures::kLogo).scaled(64, 78, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image2->setGeometry(24, 272, 64, 78);
    // The tooltip shows the same address that Image2Click opens.
    Image2->setToolTip(SplashForm::webSite());
    Image2->setAccessibleName(QStringLiteral("Tavrin Desktop"));
    Label2 = new ClickLabel(area);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("Tavrin Desktop\nVersion 2.5"));
    Label2->setToolTip(QStringLiteral("Über Tavrin Desktop"));
    Label2->move(104, 320);
    setAutoSize(Label2);

    connect(btndeskadd, &QPushButton::clicked, this, &Formstart::LMDShapeButton1Click);
    connect(btnstandard, &QPushButton::clicked, this, &Formstart::LMDShapeButton6Click);
    connect(btnhintergrund, &QPushButton::clicked, this, &Formstart::LMDShapeButton7Click);
    connect(btnhilfe, &QPushButton::clicked, this, &Formstart::LMDShapeButton3Click);
    connect(btnupdate, &QPushButton::clicked, this, &Formstart::LMDShapeButton5Click);
    connect(btnsprache, &QPushButton::clicked, this, &Formstart::btnspracheClick);
    connect(btnclose, &QPushButton::clicked, this, &Formstart::Schlieen1Click);
    connect(Image2, &ClickLabel::clicked, this, &Formstart::Image2Click);
    connect(Label2, &ClickLabel::clicked, this, &Formstart::Label2Click);
}

// Every button here is 25 pixels high; a tooltip is set only when a hint is given.
QPushButton *Formstart::addButton(const char *name, const QString &text, QPoint pos, int width, const QString &hint)
{
    auto *button = new QPushButton(text, clientArea());
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(pos.x(), pos.y(), width, 25);
    button->setCursor(Qt::PointingHandCursor);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QString Formstart::formStoragePath() const
{
    return m_app.programFile(QString::fromLatin1(kFormStartFileName));
}

// True only for an open table with no records, or with one record while DBEdit2 is empty. Example:
// 0 records gives true; one record while DBEdit2 reads "Home" gives false; a closed table gives
// false.
bool Formstart::hasNoUsableDesk(const DeskApplication &app, const Formmain &formmain)
{
    const DeskTable &table = app.table();
    return table.isOpen() &&
           (table.recordCount() == 0 || (table.recordCount() == 1 && formmain.DBEdit2.isEmpty()));
}

void Formstart::FormCreate()
{
    // At creation the window opens by itself only when there is no usable desk.
    if (hasNoUsableDesk(m_app, m_formmain)) {
        show();
        raise();
        activateWindow();
    }
}

void Formstart::showEvent(QShowEvent *event)
{
    FormShow();
    BorderlessDialog::showEvent(event);
}

void Formstart::FormShow()
{
    applyLanguage();
    showDesks();
    // The stored value takes over; the box's present state is passed to readCheckstart as the
    // fallback.
    checkstart->setChecked(readCheckstart(formStoragePath(), checkstart->isChecked()));
}

void Formstart::applyLanguage()
{
    m_app.applyLanguage(this);
    // Both labels are auto-sized, so they are resized after their texts change with the language.
    Label2->adjustSize();
    lbstart->adjustSize();
}

void Formstart::showDesks()
{
    ComboBox1->clear();
    ComboBox1->addItems(m_formmain.ListBox1);
    ComboBox1->setEditText(m_formmain.DBEdit2);
    // An empty default desk is shown as "Keine".
    Edit1->setText(m_app.Editdefaultdesk.isEmpty() ? kNone : m_app.Editdefaultdesk);
}

void Formstart::changeEvent(QEvent *event)
{
    BorderlessDialog::changeEvent(event);
    // Runs on every activation, not only the first show.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void Formstart::FormActivate()
{
    // An empty desk text asks for the new-desk window, and does so again on every activation while
    // it stays empty.
    if (ComboBox1->currentText().isEmpty())
        Q_EMIT newDeskRequested();
}

void Formstart::ComboBox1Click()
{
    const QString name = ComboBox1->currentText();
    DeskTable &table = m_app.table();
    try {
        // A name that is not found leaves the current desk as it is; the switch menu is still
        // checked for the chosen name.
        if (table.isOpen() && table.locate(name))
            m_formmain.followCurrentDesk();
    } catch (const StoreError &error) {
        m_app.showError(error);
    }
    m_formmain.checkDeskInMenus(name, Formmain::DeskMenus::SwitchMenu);
    m_formmain.show();
    // This window is raised over the desk window shown just before, so the settings stay in view.
    raise();
    activateWindow();
}

void Formstart::LMDShapeButton1Click()
{
    Q_EMIT newDeskRequested();
}

void Formstart::LMDShapeButton6Click()
{
    // Both dialogs live on the stack only for the time runModal runs them.
    Formdefaultdesk chooser(m_app, *this, this);
    runModal(chooser);
}

void Formstart::LMDShapeButton7Click()
{
    Formback background(m_app, m_formmain, m_dialogs, this);
    runModal(background);
}

void Formstart::LMDShapeButton3Click()
{
    // Without a help service the button does nothing.
    if (HelpService *help = helpService())
        help->showHelpContext(kHelpContext);
}

void Formstart::LMDShapeButton5Click()
{
    const QString updater = m_app.programFile(QStringLiteral("update"));
    // The updater is started detached in the program folder; only if the start succeeds is the
    // desk window closed.
    if (!startDetachedProgram(updater, m_app.programDir())) {
        // The desk program keeps running, so the user is not left without it and without the update.
        m_app.ShowMessageWindow(m_app.language().GetMessageText(msg::mssupdstart) + QStringLiteral("\n") + updater);
        return;
    }
    m_formmain.close();
}

void Formstart::btnspracheClick()
{
    Q_EMIT languageRequested();
}

void Formstart::Schlieen1Click()
{
    close();
}

void Formstart::done(int result)
{
    // Every way of closing ends in done, so the check box is saved however the window is closed.
    saveCheckstart();
    BorderlessDialog::done(result);
}

void Formstart::saveCheckstart()
{
    // On failure the path is reported, and the window still closes.
    if (!writeCheckstart(formStoragePath(), checkstart->isChecked()))
        m_app.reportSettingsWriteFailure(formStoragePath());
}

void Formstart::Image2Click()
{
    QDesktopServices::openUrl(QUrl(SplashForm::webSite()));
}

void Formstart::Label2Click()
{
    SplashForm about(m_app, this);
    about.raise();
    runModal(about);
}

void Formstart::runModal(QDialog &dialog)
{
    // When m_modalRun is set, it runs the dialog in place of exec; the raise below happens either
    // way.
    if (m_modalRun)
        m_modalRun(dialog);
    else
        dialog.exec();
    // The window manager gives the focus to whatever it likes when the modal window goes (the
    // full-screen desk window, say, which then covers this one): this window opened it and
    // comes back on top.
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

} // namespace tavrin
