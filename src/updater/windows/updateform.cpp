/*
 * Runs the update assistant, a window of four stacked pages: an introduction, the result of the
 * version check, the offer of a newer version and the outcome. On its first showing it applies the
 * language and reads the local version file; when started with a package path, it applies that
 * package and quits. Otherwise the first click fetches the server's version file, whose first line
 * is the offered version and whose other lines list improvements. The same button then steps
 * through the pages, Update downloads and applies the package, and the close button starts the
 * program and quits. The updater state's errorFlag decides which outcome is shown.
 */
#include "updater/windows/updateform.h"

#include "common/ui/accelerators.h"
#include "common/lang/languagefile.h"
#include "common/lang/messagekeys.h"
#include "common/ui/keyboard.h"
#include "common/ui/translate.h"
#include "common/platform/programstart.h"
#include "common/settings/settingsstream.h"
#include "common/ui/pictures.h"
#include "updater/batch/downloader.h"
#include "updater/batch/versionfile.h"
#include "updater/engine/applyupd.h"
#include "updater/engine/updatelog.h"
#include "updater/engine/updaterstate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include <array>
#include <cstdio>

namespace tavrin {
namespace {

// These index into m_pages, in the order the pages are added in buildWindow; currentPage reports
// them counted from 1.
enum Page
{
    Page1 = 0,
    Page2 = 1,
    Page3 = 2,
    Page4 = 3
};

// Separates a message text from the version number that follows it.
const QString kTwoBlanks = QStringLiteral("  ");

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QRect geometry,
                  const QString &style = {}, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// lower() puts the picture beneath every sibling, including widgets created before it, so it only
// ever shows as the backdrop; the pixmap is stretched to the given size.
void addBackground(QWidget *widget, QSize size)
{
    auto *background = new QLabel(widget);
    background->setGeometry(QRect(QPoint(0, 0), size));
    background->setPixmap(loadPicture(pictures::kUpdaterBackground));
    background->setScaledContents(true);
    background->lower();
}

const QString kRed = QStringLiteral("color: red;");
const QString kBlue = QStringLiteral("color: blue;");
const QString kButtonStyle =
    QStringLiteral("QPushButton { background: #e8e8f0; border: 1px solid navy; border-right: 4px solid navy;"
                   " border-bottom: 4px solid navy; padding: 2px; }"
                   "QPushButton:hover { color: blue; }"
                   "QPushButton:disabled { color: gray; }");

} // namespace

UpdateForm::UpdateForm(Services services, QString firstParameter, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_services(std::move(services)), m_firstParameter(std::move(firstParameter)),
      m_targetDirectory(QDir::currentPath())
{
    buildWindow();
    // FormCreate writes into m_editlan, so the window must be built first.
    FormCreate();
}

void UpdateForm::buildWindow()
{
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Update Assistent 1.2"));
    setFixedSize(525, 300);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setStyleSheet(kButtonStyle);
    addBackground(this, size());

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setGeometry(56, 20, 425, 233);
    const std::array<const char *, 4> pageNames{"TabSheet1", "TabSheet3", "TabSheet2", "TabSheet4"};
    for (const char *name : pageNames) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        addBackground(page, m_pages->size());
        m_pages->addWidget(page);
    }

    QWidget *page1 = m_pages->widget(Page1);
    makeLabel(page1, "Label3",
              QStringLiteral("Dieser Assistent überprüft die auf Ihrem System installierte Version von\r\n"
                             "Tavrin Desktop und lädt bei Bedarf automatisch Updates aus dem Internet."),
              {16, 16, 393, 56});
    auto *line = new QFrame(page1);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(16, 80, 393, 2);
    m_label5 =
        makeLabel(page1, "Label5", QStringLiteral("Klicken Sie auf Verbinden, um den Vorgang zu starten."),
                  {24, 120, 390, 16});
    m_label1 = makeLabel(page1, "Label1", QString(), {136, 160, 280, 40}, kRed);
    makeLabel(page1, "Label14", QString(), {16, 40, 393, 16});

    QWidget *page2 = m_pages->widget(Page2);
    auto *frame = new QFrame(page2);
    frame->setObjectName(QStringLiteral("GroupBox2"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(8, 8, 401, 193);
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    m_labelver = makeLabel(page2, "Labelver", QString(), {24, 32, 369, 32}, {}, centred);
    m_labelmsg = makeLabel(page2, "labelmsg", QString(), {24, 72, 369, 40}, kRed, centred);
    m_label13 = makeLabel(page2, "Label13", QString(), {16, 120, 385, 48}, {}, centred);

    QWidget *page3 = m_pages->widget(Page3);
    makeLabel(page3, "Label12", QStringLiteral("Label12"), {8, 32, 409, 16}, kBlue, centred);
    makeLabel(page3, "Label10",
              QStringLiteral(
                  "Eine neuere Version ist vorhanden !\r\nDrucken Sie bitte auf 'Update' um das  Programm\r\n"
                  "zu aktualisieren "),
              {8, 8, 409, 64}, kBlue, centred);
    makeLabel(page3, "Label2", QStringLiteral("Installierte Version"), {72, 80, 150, 16});
    m_labelold = makeLabel(page3, "Labelold", QString(), {96, 104, 150, 16});
    makeLabel(page3, "Label6", QStringLiteral("Aktuelle Version"), {272, 80, 140, 16});
    m_labelnew = makeLabel(page3, "Labelnew", QString(), {288, 104, 120, 16});
    m_gobtn = makeButton(page3, "gobtn", QStringLiteral("Update"), {152, 176, 105, 25});
    m_gobtn->setStyleSheet(QStringLiteral("QPushButton { color: blue; }"));
    m_gobtn->setEnabled(false);

    QWidget *page4 = m_pages->widget(Page4);
    m_labelSucceeded = makeLabel(page4, "Label7", QStringLiteral("Update erfolgreich !"), {16, 16, 393, 18},
                                 QStringLiteral("font-weight: bold;"));
    m_labelFailed = makeLabel(page4, "Label11", QStringLiteral("Update fehlgeschlagen !"), {16, 16, 393, 18},
                              QStringLiteral("font-weight: bold; color: red;"));
    m_labelFailed->hide();
    m_label8 = makeLabel(page4, "Label8", QString(), {28, 38, 369, 32}, {}, centred);
    m_labelImproved = makeLabel(page4, "Label9", QStringLiteral("Das wurde verbessert:"), {48, 72, 329, 16});
    m_listBoxneu = new QListWidget(page4);
    m_listBoxneu->setObjectName(QStringLiteral("ListBoxneu"));
    m_listBoxneu->setGeometry(48, 90, 329, 73);
    m_listBoxneu->setFrameShape(QFrame::NoFrame);
    m_logView = new QPlainTextEdit(page4);
    m_logView->setObjectName(QStringLiteral("LogView"));
    m_logView->setGeometry(16, 72, 393, 100);
    m_logView->setReadOnly(true);
    m_logView->hide();
    makeLabel(page4, "Label4",
              QStringLiteral("Klicken Sie auf Beenden um Tavrin Desktop erneut zu starten !"),
              {16, 176, 393, 32}, kRed, centred);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(8, 216, 40, 48);
    logo->setPixmap(loadPicture(pictures::kAppIcon));
    logo->setScaledContents(true);

    m_editlan = new QLineEdit(QStringLiteral("GE"), this);
    m_editlan->setObjectName(QStringLiteral("Editlan"));
    m_editlan->setGeometry(112, 264, 121, 21);
    m_editlan->setReadOnly(true);

    m_downloadProgress = new QProgressBar(this);
    m_downloadProgress->setObjectName(QStringLiteral("DownloadProgress"));
    m_downloadProgress->setGeometry(56, 255, 425, 6);
    m_downloadProgress->setTextVisible(false);
    m_downloadProgress->hide();

    m_btnweiter = makeButton(this, "btnweiter", QStringLiteral("Verbinden"), {248, 264, 97, 25});
    m_btnabort = makeButton(this, "btnabort", QStringLiteral("Beenden"), {384, 264, 81, 25});
    connect(m_btnweiter, &QPushButton::clicked, this, &UpdateForm::btnweiterClick);
    connect(m_btnabort, &QPushButton::clicked, this, &UpdateForm::btnabortClick);
    connect(m_gobtn, &QPushButton::clicked, this, &UpdateForm::GoBtnClick);
    // Return goes on: "Verbinden" / "Weiter  >", or "Update" on its page.
    setConfirmButton(m_btnweiter);
    setConfirmButton(m_gobtn);
    connect(&m_services.downloader, &Downloader::progress, this, [this](qint64 received, qint64 total) {
        // With an unknown total the range is 0..0, which QProgressBar shows as a busy indicator.
        // Otherwise progress is scaled to thousandths, e.g. 512 of 2048 bytes gives 250.
        m_downloadProgress->setRange(0, total > 0 ? 1000 : 0);
        if (total > 0)
            m_downloadProgress->setValue(int(received * 1000 / total));
    });
}

void UpdateForm::FormCreate()
{
    // The language code is read from tavrinlan.dat in the program folder; when nothing is read,
    // the field keeps "GE".
    if (const std::optional<QString> code =
            readSettingsStream(m_services.programDir + QStringLiteral("/tavrinlan.dat")))
        m_editlan->setText(*code);
}

void UpdateForm::showEvent(QShowEvent *event)
{
    // Tab order is rebuilt at every showing; the rest of this method runs only on the first.
    orderTabsByLayout(this);
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void UpdateForm::FormShow()
{
    // Uses the language code that FormCreate left in m_editlan.
    ApplyLanguage(this, m_editlan->text(), m_services.programDir, m_services.language);

    const std::optional<QStringList> local = VersionFile::readLines(VersionFile::kFileName);
    // A file that cannot be read and a file without lines get different messages, both naming its
    // absolute path; the form then stays without an installed version.
    if (!local || local->isEmpty()) {
        const QString path = QDir::current().absoluteFilePath(VersionFile::kFileName);
        m_services.showMessage(
            Message(local ? msg::mssversionempty : msg::mssversionmissing, {path}).text(m_services.language));
        return;
    }
    m_localLines = *local;
    // An empty first line counts as the fallback version.
    m_installedVersion =
        m_localLines.first().isEmpty() ? VersionFile::kFallbackVersion : m_localLines.first();
    m_labelold->setText(m_installedVersion);
    raise();
    activateWindow();

    // When started with a package path, that package is applied to the working directory without
    // any user step. A failure is shown translated, and the program then quits.
    if (!m_firstParameter.isEmpty()) {
        m_services.state.setTargetFolder(QDir::currentPath());
        try {
            m_services.engine.ApplyUpdFile(m_firstParameter);
        } catch (const std::exception &failure) {
            m_services.showMessage(messageOf(failure).text(m_services.language));
        }
        // The quit is queued with a zero timer, so it runs from the event loop once this showing
        // has finished.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

QString UpdateForm::message(int number) const
{
    // Message numbers count from 1: message(1) is mssupdate1. Numbers outside 1..9 make at() throw
    // std::out_of_range.
    static const std::array<const MessageKey *, 9> keys{&msg::mssupdate1, &msg::mssupdate2, &msg::mssupdate3,
                                                        &msg::mssupdate4, &msg::mssupdate5, &msg::mssupdate6,
                                                        &msg::mssupdate7, &msg::mssupdate8, &msg::mssupdate9};
    return m_services.language.GetMessageText(*keys.at(number - 1));
}

bool UpdateForm::download(const QUrl &url, const QString &localName)
{
    // The thin bar under the pages is shown only while a download runs; the progress connection in
    // buildWindow fills it.
    m_downloadProgress->setValue(0);
    m_downloadProgress->show();
    const bool ok = m_services.downloader.DownloadFile(url, localName);
    m_downloadProgress->hide();
    return ok;
}

void UpdateForm::btnweiterClick()
{
    // After a successful version check the button carries message(1), so from then on a click only
    // moves to the next page. Before that, a click fetches the server's version file.
    if (withoutAccelerator(m_btnweiter->text()) == message(1)) {
        showNextPage();
    } else if (!download(m_services.server.versionFileUrl(), VersionFile::kDownloadName)) {
        m_services.showMessage(QStringLiteral("Fehler beim Runterladen"));
    } else {
        const std::optional<QStringList> server = VersionFile::readLines(VersionFile::kDownloadName);
        // An unreadable or empty download gets the same text as a failed download, and the form
        // stays as it was.
        if (!server || server->isEmpty()) {
            // A version file without its version line cannot be compared with anything.
            m_services.showMessage(QStringLiteral("Fehler beim Runterladen"));
        } else {
            m_serverLines = *server;
            m_label1->setText(message(2));
            m_label5->hide();
            m_btnweiter->setText(message(1));
            // Accelerators are reassigned because the button text just changed.
            assignAccelerators(this);
            m_offeredVersion = m_serverLines.first();
            m_labelnew->setText(m_offeredVersion);
            // Versions are compared as exact text, so "2.1" and "2.10" differ. When they are
            // equal, only the close button is left to use. Otherwise Update is enabled, closing is
            // blocked, and the remaining server lines fill the list of improvements.
            if (m_offeredVersion == m_installedVersion) {
                m_labelmsg->setText(message(3));
                m_labelver->setText(message(4) + kTwoBlanks + m_offeredVersion);
                m_btnabort->setEnabled(true);
                m_label13->move(52, m_label13->y());
                m_label13->setText(message(5));
            } else {
                m_gobtn->setEnabled(true);
                m_labelmsg->setText(message(6));
                m_labelver->setText(message(7) + kTwoBlanks + m_offeredVersion);
                m_label13->setText(message(8));
                m_btnabort->setEnabled(false);
                m_listBoxneu->clear();
                m_listBoxneu->addItems(m_serverLines.mid(1));
            }
        }
    }
    // This is checked after any page change above. The forward button is switched off on the
    // second page when the versions are equal, and on the third page, where Update takes over.
    if ((m_pages->currentIndex() == Page2 && m_labelmsg->text() == message(3)) ||
        m_pages->currentIndex() == Page3)
        m_btnweiter->setEnabled(false);
}

void UpdateForm::GoBtnClick()
{
    // The package is stored under m_changesFile. A signature is fetched next to it, named with the
    // signature suffix, only when the server settings hold a public key.
    if (!download(m_services.server.packageUrl(), m_changesFile))
        m_services.showMessage(QStringLiteral("Fehler beim download"));
    if (!m_services.server.publicKey.isEmpty())
        download(m_services.server.packageSignatureUrl(), m_changesFile + ServerSettings::kSignatureSuffix);

    // An empty m_targetDirectory falls back to the working directory at this moment.
    m_services.state.setTargetFolder(m_targetDirectory.isEmpty() ? QDir::currentPath() : m_targetDirectory);
    try {
        m_services.engine.ApplyUpdFile(m_changesFile);
    } catch (const std::exception &failure) {
        m_services.showMessage(messageOf(failure).text(m_services.language));
    }
    // The downloaded version file is moved over the local one only after an application without
    // error, so the next start reads the new version as installed.
    if (!m_services.state.errorFlag && QFile::exists(VersionFile::kDownloadName))
        std::rename(QFile::encodeName(VersionFile::kDownloadName).constData(),
                    QFile::encodeName(VersionFile::kFileName).constData());
    // The close button becomes usable again whatever the outcome.
    m_btnabort->setEnabled(true);
}

void UpdateForm::btnabortClick()
{
    // The program name is trimmed and resolved against the working directory; the downloaded
    // version file is removed before quitting.
    const QString program = m_programToStart.trimmed();
    startDetachedProgram(QDir::current().absoluteFilePath(program), QDir::currentPath());
    QFile::remove(VersionFile::kDownloadName);
    QCoreApplication::quit();
}

void UpdateForm::showNextPage()
{
    // Stops at the last page; arriving on it fills that page.
    if (m_pages->currentIndex() >= Page4)
        return;
    m_pages->setCurrentIndex(m_pages->currentIndex() + 1);
    if (m_pages->currentIndex() == Page4)
        TabSheet4Show();
}

void UpdateForm::TabSheet4Show()
{
    // value(0) gives an empty version when no server lines were read.
    m_label8->setText(message(9) + kTwoBlanks + m_serverLines.value(0));
    // errorFlag chooses between the success view with the improvement list and the failure view
    // with the log, one log entry per text line.
    const bool failed = m_services.state.errorFlag;
    m_labelSucceeded->setVisible(!failed);
    m_labelFailed->setVisible(failed);
    m_labelImproved->setVisible(!failed);
    m_listBoxneu->setVisible(!failed);
    m_logView->setVisible(failed);
    m_logView->setPlainText(m_services.log.lines().join(QLatin1Char('\n')));
}

void UpdateForm::setApplying(bool applying)
{
    // Calls must pair: true saves each button's enabled state before disabling it, and false
    // restores exactly those saved states. A false without an earlier true restores whatever the
    // array held.
    QPushButton *buttons[3] = {m_btnweiter, m_btnabort, m_gobtn};
    for (int i = 0; i < 3; ++i) {
        if (applying) {
            m_buttonsEnabledBeforeApply[i] = buttons[i]->isEnabled();
            buttons[i]->setEnabled(false);
        } else {
            buttons[i]->setEnabled(m_buttonsEnabledBeforeApply[i]);
        }
    }
}

int UpdateForm::currentPage() const
{
    // Counts from 1, unlike the Page indexes.
    return m_pages->currentIndex() + 1;
}

} // namespace tavrin
