#include "desk/desks/deskwindows.h"

#include "common/settings/formstorage.h"
#include "desk/desks/formdeskumb.h"
#include "desk/desks/formloeschendesk.h"
#include "desk/desks/formneudesk.h"
#include "desk/desks/formsicherung.h"
#include "desk/desks/formsprache.h"
#include "desk/desks/formstart.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QAction>
#include <QEvent>
#include <QCheckBox>

namespace tavrin {

namespace {

// "Beim Start anzeigen" as deskstart.ini holds it when the program starts; shown when the file gives
// nothing.
bool checkstartAtStart(const DeskApplication &app)
{
    const QString path = app.programFile(QString::fromLatin1(kFormStartFileName));
    bool tooLarge = false;
    const bool checked = readCheckstart(path, true, &tooLarge);
    if (tooLarge)
        app.reportOversizedSettingsFile(path);
    return checked;
}

} // namespace

DeskWindows::DeskWindows(DeskApplication &app, Formmain &formmain, DeskDialogs &dialogs)
    : m_app(app), m_formmain(formmain), m_dialogs(dialogs),
      m_checkstartAtStart(checkstartAtStart(app))
{
    connect(m_formmain.Neu2, &QAction::triggered, this, &DeskWindows::Einstellungen1Click);
    connect(m_formmain.Umbenennen1, &QAction::triggered, this, &DeskWindows::Desktopumbenennen1Click);
    connect(m_formmain.Lschen2, &QAction::triggered, this, &DeskWindows::Lschen2Click);
    connect(m_formmain.Einstellungen2, &QAction::triggered, this, &DeskWindows::Einstellungen2Click);
    connect(m_formmain.Sicherungen1, &QAction::triggered, this, &DeskWindows::Sicherungen1Click);
    connect(&m_formmain, &Formmain::startupSplashFinished, this, &DeskWindows::startupSplashFinished);
    connect(&m_formmain, &Formmain::deskWindowHidden, this, &DeskWindows::deskWindowHidden);
    connect(&m_formmain, &Formmain::closed, this, &DeskWindows::programEnding);
}

DeskWindows::~DeskWindows()
{
    // The windows hide as they go: nothing comes back on top then.
    m_openers.clear();
}

Formstart &DeskWindows::formstart()
{
    if (!m_formstart) {
        m_formstart = std::make_unique<Formstart>(m_app, m_formmain, m_dialogs);
        connect(m_formstart.get(), &Formstart::newDeskRequested, this,
                [this] { showWindow(&formneudesk(), m_formstart.get()); });
        connect(m_formstart.get(), &Formstart::languageRequested, this,
                [this] { showWindow(&formsprache(), m_formstart.get()); });
    }
    return *m_formstart;
}

Formneudesk &DeskWindows::formneudesk()
{
    if (!m_formneudesk)
        m_formneudesk = std::make_unique<Formneudesk>(m_app, m_formmain, formstart(), m_dialogs);
    return *m_formneudesk;
}

Formdeskumb &DeskWindows::formdeskumb()
{
    if (!m_formdeskumb)
        m_formdeskumb = std::make_unique<Formdeskumb>(m_app, m_formmain, formstart());
    return *m_formdeskumb;
}

Formloeschendesk &DeskWindows::formloeschendesk()
{
    if (!m_formloeschendesk)
        m_formloeschendesk = std::make_unique<Formloeschendesk>(m_app, m_formmain, formstart());
    return *m_formloeschendesk;
}

Formsprache &DeskWindows::formsprache()
{
    if (!m_formsprache)
        m_formsprache = std::make_unique<Formsprache>(m_app, m_formmain, formstart());
    return *m_formsprache;
}

Formsicherung &DeskWindows::formsicherung()
{
    if (!m_formsicherung)
        m_formsicherung = std::make_unique<Formsicherung>(m_app, m_formmain, formstart(), m_dialogs);
    return *m_formsicherung;
}

void DeskWindows::Sicherungen1Click()
{
    showWindow(&formsicherung());
}

void DeskWindows::FormCreate()
{
    if (Formstart::hasNoUsableDesk(m_app, m_formmain))
        formstart().FormCreate();
}

void DeskWindows::showWindow(QWidget *window, QWidget *opener)
{
    if (!m_openers.contains(window))
        window->installEventFilter(this);
    m_openers.insert(window, opener);
    window->show();
    window->raise();
    window->activateWindow();
}

bool DeskWindows::eventFilter(QObject *watched, QEvent *event)
{
    // The window manager hands the focus on as it likes (to the full-screen desk window, say,
    // which then covers the settings window): the window that opened this one comes back on top.
    if (event->type() == QEvent::Hide && m_openers.contains(watched)) {
        QWidget *opener = m_openers.value(watched);
        m_openers.insert(watched, nullptr);
        if (opener && opener->isVisible()) {
            opener->raise();
            opener->activateWindow();
        }
    }
    return QObject::eventFilter(watched, event);
}

void DeskWindows::Einstellungen1Click()
{
    showWindow(&formneudesk());
}

void DeskWindows::Desktopumbenennen1Click()
{
    showWindow(&formdeskumb());
}

void DeskWindows::Lschen2Click()
{
    showWindow(&formloeschendesk());
}

void DeskWindows::Einstellungen2Click()
{
    showWindow(&formstart());
}

void DeskWindows::startupSplashFinished()
{
    // The settings window shows after the splash (reading "Beim Start anzeigen" as it shows) and
    // stays only when the user asked for it; a window that opened by itself for want of a desk
    // stays, since it is the way to the first desk. A window not built yet is built only to stay.
    if (!m_formstart) {
        if (readCheckstart(m_app.programFile(QString::fromLatin1(kFormStartFileName)), m_checkstartAtStart))
            showWindow(&formstart());
        return;
    }
    if (m_formstart->isVisible())
        return;
    showWindow(m_formstart.get());
    if (!m_formstart->checkstart->isChecked())
        m_formstart->hide();
}

void DeskWindows::deskWindowHidden()
{
    if (m_formstart && m_formstart->isVisible())
        m_formstart->hide();
}

void DeskWindows::programEnding()
{
    if (m_formstart) {
        m_formstart->saveCheckstart();
        return;
    }
    const QString path = m_app.programFile(QString::fromLatin1(kFormStartFileName));
    if (!writeCheckstart(path, m_checkstartAtStart))
        m_app.reportSettingsWriteFailure(path);
}

} // namespace tavrin
