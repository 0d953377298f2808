/*
 * Carries out the desk window's tool commands. The constructor builds the calendar's popup menu
 * and connects it, and the main menu's items, to the handlers here. Every calendar step goes
 * through panelcal(), which builds the panel on first use, so the handlers may run in any order.
 * Alarm windows, the panel and the menu all have the desk window as parent, which deletes them;
 * Tools keeps only pointers. Help requests go to the application's help service with a fixed
 * context number.
 */
#include "desk/tools/tools.h"

#include "common/ui/helpservice.h"
#include "desk/tools/calculatordialog.h"
#include "desk/tools/calendarpanel.h"
#include "desk/tools/formalarm.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskkeyboard.h"
#include "desk/window/formmain.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QMenu>
#include <QScreen>

namespace tavrin {

namespace {
constexpr int kCalendarMarginRight = 30;
constexpr int kCalendarMarginBottom = 90;
constexpr int kMainHelpContext = 100;
constexpr int kCalendarHelpContext = 300;
} // namespace

// Subtracts the panel's size and the margins from the screen's size. Example: a 1920×1080 screen
// and a 200×180 panel give x = 1920 − 200 − 30 = 1690 and y = 1080 − 180 − 90 = 810.
QPoint Tools::calendarStartPosition(QSize screenSize, QSize panelSize)
{
    return QPoint(screenSize.width() - panelSize.width() - kCalendarMarginRight,
                  screenSize.height() - panelSize.height() - kCalendarMarginBottom);
}

Tools::Tools(DeskApplication &app, Formmain &formmain, const AlarmClock &clock, Bell &bell)
    : m_app(app), m_formmain(formmain), m_clock(clock), m_bell(bell),
      m_runDialog([](QDialog &dialog) { dialog.exec(); })
{
    // The menu's parent is the desk window, not the panel, so it exists before the panel does;
    // panelcal() ties its hiding to the panel's.
    PopupMenucal = new QMenu(&formmain);
    PopupMenucal->setObjectName(QStringLiteral("PopupMenucal"));
    Kalenderschlieen1 = PopupMenucal->addAction(QStringLiteral("Kalender schließen"));
    Kalenderschlieen1->setObjectName(QStringLiteral("Kalenderschlieen1"));
    connect(Kalenderschlieen1, &QAction::triggered, this, &Tools::Kalenderschlieen1Click);
    Hilfe2 = PopupMenucal->addAction(QStringLiteral("Hilfe"));
    Hilfe2->setObjectName(QStringLiteral("Hilfe2"));
    connect(Hilfe2, &QAction::triggered, this, &Tools::Hilfe2Click);

    connectMenuItems();
    // The calendar's month and day names follow the interface language.
    connect(&app, &DeskApplication::interfaceLanguageChanged, this, [this] {
        // Before the panel is built nothing changes here; panelcal() gives a new panel the locale
        // in force then.
        if (m_panelcal)
            m_panelcal->MonthCalendar1->setLocale(QLocale());
    });
}

Tools::~Tools() = default;

CalendarPanel *Tools::panelcal()
{
    // The connections and the start position are made only here, once per panel; later calls
    // return the same panel, wherever it was moved.
    if (!m_panelcal) {
        m_panelcal = new CalendarPanel(&m_formmain);
        m_panelcal->MonthCalendar1->setLocale(QLocale());
        if (const QScreen *screen = m_formmain.screen())
            m_panelcal->move(calendarStartPosition(screen->geometry().size(), m_panelcal->size()));
        connect(m_panelcal, &CalendarPanel::contextMenuRequested, this, &Tools::calendarMenuRequested);
        connect(m_panelcal, &CalendarPanel::leaveRequested, this, &Tools::leaveCalendar);
        connect(m_panelcal, &CalendarPanel::closeRequested, this, &Tools::Kalenderschlieen1Click);
        // The menu belongs to the panel: it never stays on the screen without it.
        connect(m_panelcal, &CalendarPanel::hidden, PopupMenucal, &QMenu::hide);
    }
    return m_panelcal;
}

QCalendarWidget *Tools::MonthCalendar1()
{
    return panelcal()->MonthCalendar1;
}

void Tools::connectMenuItems()
{
    connect(m_formmain.Alarm1, &QAction::triggered, this, &Tools::Alarm1Click);
    connect(m_formmain.Kalender1, &QAction::triggered, this, &Tools::Kalender1Click);
    connect(m_formmain.Rechner1, &QAction::triggered, this, &Tools::Rechner1Click);
    connect(m_formmain.Hilfe1, &QAction::triggered, this, &Tools::Hilfe1Click);
}

void Tools::calendarMenuRequested(QPoint globalPosition)
{
    PopupMenucal->popup(globalPosition);
}

void Tools::Alarm1Click()
{
    // The count is taken before the new window is added: the first window is "Formalarm", the
    // second "Formalarm_1", the third "Formalarm_2".
    const QString name = m_alarmWindows.empty() ? QStringLiteral("Formalarm")
                                                : QStringLiteral("Formalarm_%1").arg(m_alarmWindows.size());
    auto *window = new Formalarm(m_app, m_clock, m_bell, name, &m_formmain);
    m_alarmWindows.push_back(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void Tools::Kalender1Click()
{
    panelcal()->show();
    panelcal()->raise();
    // Opened with the keyboard or the mouse, the calendar takes the keys.
    panelcal()->MonthCalendar1->setFocus(Qt::OtherFocusReason);
}

void Tools::Kalenderschlieen1Click()
{
    // The focus goes back to the desk before the panel hides, which would hand it to a shortcut.
    if (panelcal()->isAncestorOf(QApplication::focusWidget()))
        m_formmain.keyboard()->clearShortcutFocus();
    // Called before the calendar was ever shown, panelcal() builds the panel only to hide it.
    panelcal()->hide();
}

void Tools::leaveCalendar(bool next)
{
    // When moveFocus returns false, the shortcut focus is cleared instead.
    if (!m_formmain.keyboard()->moveFocus(next))
        m_formmain.keyboard()->clearShortcutFocus();
}

void Tools::Rechner1Click()
{
    const CurrentLanguage &language = m_app.language();
    // The dialog lives on this stack frame, so the runner must be done with it before it returns;
    // it gets the current language's msscalczero and msscalcover texts.
    CalculatorDialog calculator(&m_formmain, {language.GetMessageText(msg::msscalczero),
                                              language.GetMessageText(msg::msscalcover)});
    m_runDialog(calculator);
}

void Tools::Hilfe1Click()
{
    // With no help service set, the item does nothing.
    if (HelpService *help = m_app.helpService())
        help->showHelpContext(kMainHelpContext);
}

void Tools::Hilfe2Click()
{
    if (HelpService *help = m_app.helpService())
        help->showHelpContext(kCalendarHelpContext);
}

} // namespace tavrin
