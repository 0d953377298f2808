#include "desk/tools/helpviewer.h"

#include "desk/tools/helppages.h"
#include "desk/window/deskapplication.h"

#include <QApplication>
#include <QKeySequence>
#include <QObject>
#include <QScreen>
#include <QShortcut>
#include <QProcess>
#include <QTextBrowser>

#include <memory>
#include <utility>

namespace tavrin {

namespace {
constexpr QSize kHelpWindowSize(600, 480);
} // namespace

QRect HelpViewer::helpWindowGeometry(const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(QPoint(0, 0), kHelpWindowSize);
    // Centred in the screen's free area (without panels), never larger than that area.
    const QRect area = screen->availableGeometry();
    const QSize size = kHelpWindowSize.boundedTo(area.size());
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(area.center());
    return geometry;
}

HelpViewer::HelpViewer(DeskApplication &app, UrlOpener opener)
    : m_app(app), m_open(std::move(opener)), m_processes(std::make_unique<QObject>())
{
    if (!m_open)
        m_open = [this](const QUrl &url, OpenResult result) { openWithXdgOpen(url, std::move(result)); };
}

HelpViewer::~HelpViewer()
{
    // A handler still running when the viewer goes reports to no one; what it started goes on.
    for (QProcess *process : m_processes->findChildren<QProcess *>()) {
        process->disconnect();
        process->kill();
        process->waitForFinished();
    }
}

void HelpViewer::showHelpContext(int context)
{
    // The help is asked for from the window the user works in (its help button, its F1); the
    // help window shows on that window's screen, also when the browser's answer comes later.
    m_caller = QApplication::activeWindow();
    const QString page = helpPagePath(m_app.programDir(), m_app.Editlan, context);
    if (page.isEmpty()) {
        showInHelpWindow(page, context);
        return;
    }
    ++m_pending;
    m_open(QUrl::fromLocalFile(page), [this, page, context](bool opened) {
        --m_pending;
        if (!opened)
            showInHelpWindow(page, context);
    });
}

// xdg-open says by its exit status whether a handler took the URL: 0 when it did, another status
// when no browser or handler could be found or started. It usually returns quickly; the result
// comes from the event loop either way.
void HelpViewer::openWithXdgOpen(const QUrl &url, OpenResult result)
{
    auto *process = new QProcess(m_processes.get());
    // Exactly one result per process: a failed start reports an error and no finish, a crash both.
    auto report = std::make_shared<OpenResult>(std::move(result));
    const auto finish = [process, report](bool opened) {
        if (*report) {
            const OpenResult once = std::exchange(*report, {});
            once(opened);
        }
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, [finish](int code, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    // The browser it starts is not ours: no input from us, its output goes where ours goes.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

void HelpViewer::showInHelpWindow(const QString &page, int context)
{
    if (!m_window) {
        m_window = std::make_unique<QTextBrowser>();
        m_window->setObjectName(QStringLiteral("HelpWindow"));
        m_window->setOpenExternalLinks(true);
        m_window->resize(kHelpWindowSize);
        // Closing the help while the desk window is hidden must not end the program.
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_window.get());
        escape->setContext(Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, m_window.get(), &QWidget::close);
    }
    m_window->setWindowTitle(m_app.language().GetMessageText(msg::msshelptitle));
    if (page.isEmpty()) {
        const QString text =
            Message(msg::msshelpnopage, {QString::number(context)}).text(m_app.language()).toHtmlEscaped();
        m_window->setHtml(QStringLiteral("<h1>Tavrin Desktop</h1><p>%1</p>").arg(text));
    } else {
        m_window->setSource(QUrl::fromLocalFile(page));
    }
    if (!m_window->isVisible())
        m_window->setGeometry(helpWindowGeometry(m_caller ? m_caller->screen() : nullptr));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace tavrin
