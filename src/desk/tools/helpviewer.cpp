#include "desk/tools/helpviewer.h"

#include "desk/tools/helppages.h"
#include "desk/window/deskapplication.h"

#include <QDesktopServices>
#include <QTextBrowser>

namespace tavrin {

HelpViewer::HelpViewer(DeskApplication &app, UrlOpener opener) : m_app(app), m_open(std::move(opener))
{
    if (!m_open)
        m_open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::showHelpContext(int context)
{
    const QString page = helpPagePath(m_app.programDir(), m_app.Editlan, context);
    if (!page.isEmpty() && m_open(QUrl::fromLocalFile(page)))
        return;
    showInHelpWindow(page, context);
}

void HelpViewer::showInHelpWindow(const QString &page, int context)
{
    if (!m_window) {
        m_window = std::make_unique<QTextBrowser>();
        m_window->setObjectName(QStringLiteral("HelpWindow"));
        m_window->setOpenExternalLinks(true);
        m_window->resize(600, 480);
        // Closing the help while the desk window is hidden must not end the program.
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    m_window->setWindowTitle(m_app.language().GetMessageText(msg::msshelptitle));
    if (page.isEmpty()) {
        const QString text =
            Message(msg::msshelpnopage, {QString::number(context)}).text(m_app.language()).toHtmlEscaped();
        m_window->setHtml(QStringLiteral("<h1>Tavrin Desktop</h1><p>%1</p>").arg(text));
    } else {
        m_window->setSource(QUrl::fromLocalFile(page));
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace tavrin
