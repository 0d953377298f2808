#include "desk/desks/deskwindows.h"

#include "desk/desks/formdeskumb.h"
#include "desk/desks/formloeschendesk.h"
#include "desk/desks/formneudesk.h"
#include "desk/desks/formsprache.h"
#include "desk/desks/formstart.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QAction>
#include <QCheckBox>

namespace tavrin {

DeskWindows::DeskWindows(DeskApplication &app, Formmain &formmain, DeskDialogs &dialogs)
    : m_app(app), m_formmain(formmain), m_dialogs(dialogs),
      m_formstart(std::make_unique<Formstart>(app, formmain, dialogs)),
      m_formneudesk(std::make_unique<Formneudesk>(app, formmain, *m_formstart, dialogs)),
      m_formdeskumb(std::make_unique<Formdeskumb>(app, formmain, *m_formstart)),
      m_formloeschendesk(std::make_unique<Formloeschendesk>(app, formmain, *m_formstart)),
      m_formsprache(std::make_unique<Formsprache>(app, formmain, *m_formstart))
{
    connect(m_formstart.get(), &Formstart::newDeskRequested, this, &DeskWindows::Einstellungen1Click);
    connect(m_formstart.get(), &Formstart::languageRequested, this, [this] { showWindow(m_formsprache.get()); });
    connect(m_formmain.Neu2, &QAction::triggered, this, &DeskWindows::Einstellungen1Click);
    connect(m_formmain.Umbenennen1, &QAction::triggered, this, &DeskWindows::Desktopumbenennen1Click);
    connect(m_formmain.Lschen2, &QAction::triggered, this, &DeskWindows::Lschen2Click);
    connect(m_formmain.Einstellungen2, &QAction::triggered, this, &DeskWindows::Einstellungen2Click);
    connect(&m_formmain, &Formmain::startupSplashFinished, this, &DeskWindows::startupSplashFinished);
    connect(&m_formmain, &Formmain::deskWindowHidden, this, &DeskWindows::deskWindowHidden);
    connect(&m_formmain, &Formmain::closed, this, &DeskWindows::programEnding);
}

DeskWindows::~DeskWindows() = default;

void DeskWindows::FormCreate()
{
    m_formstart->FormCreate();
}

void DeskWindows::showWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void DeskWindows::Einstellungen1Click()
{
    showWindow(m_formneudesk.get());
}

void DeskWindows::Desktopumbenennen1Click()
{
    showWindow(m_formdeskumb.get());
}

void DeskWindows::Lschen2Click()
{
    showWindow(m_formloeschendesk.get());
}

void DeskWindows::Einstellungen2Click()
{
    showWindow(m_formstart.get());
}

void DeskWindows::startupSplashFinished()
{
    // The settings window shows after the splash (reading "Beim Start anzeigen" as it shows) and
    // stays only when the user asked for it; a window that opened by itself for want of a desk
    // stays, since it is the way to the first desk.
    if (m_formstart->isVisible())
        return;
    showWindow(m_formstart.get());
    if (!m_formstart->checkstart->isChecked())
        m_formstart->hide();
}

void DeskWindows::deskWindowHidden()
{
    if (m_formstart->isVisible())
        m_formstart->hide();
}

void DeskWindows::programEnding()
{
    m_formstart->saveCheckstart();
}

} // namespace tavrin
