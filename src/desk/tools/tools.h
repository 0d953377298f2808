#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <vector>

class QAction;
class QCalendarWidget;
class QDialog;
class QMenu;

namespace tavrin {

class AlarmClock;
class Bell;
class CalendarPanel;
class DeskApplication;
class Formalarm;
class Formmain;

// The tools of the desk window: alarm windows, the calendar panel with its menu, the
// calculator, and the help items of the menus. Connects the main menu's "Alarm", "Kalender",
// "Rechner" and "Hilfe". The calendar panel lies on the desk window, at first 30 pixels from the
// right and 90 from the bottom of the screen.
class Tools : public QObject {
    Q_OBJECT
public:
    Tools(DeskApplication &app, Formmain &formmain, const AlarmClock &clock, Bell &bell);
    ~Tools() override;

    // "Alarm": a new alarm window, shown and brought to the front.
    void Alarm1Click();
    // "Kalender": shows the calendar panel where it was last.
    void Kalender1Click();
    // "Kalender schließen": hides the calendar panel.
    void Kalenderschlieen1Click();
    // "Rechner": runs the calculator dialog modally.
    void Rechner1Click();
    // "Hilfe" of the main menu: help at context 100.
    void Hilfe1Click();
    // "Hilfe" of the calendar menu: help at context 300.
    void Hilfe2Click();

    // The calendar panel and its calendar, built the first time they are needed (a start-up that
    // never shows the calendar does not pay for it) and kept until the desk window goes.
    CalendarPanel *panelcal();
    QCalendarWidget *MonthCalendar1();
    QMenu *PopupMenucal = nullptr;
    QAction *Kalenderschlieen1 = nullptr;
    QAction *Hilfe2 = nullptr;

    // Every alarm window made so far, in order; they live as long as the desk window.
    const std::vector<Formalarm *> &alarmWindows() const { return m_alarmWindows; }

    // How a modal dialog is run; tests answer it without a modal loop.
    using DialogRunner = std::function<void(QDialog &)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // The calendar panel's place at start on a screen of the given size.
    static QPoint calendarStartPosition(QSize screenSize, QSize panelSize);

private:
    // Tab or Shift+Tab in the calendar: on to the desk's shortcuts (the desk window where it shows none).
    void leaveCalendar(bool next);
    void calendarMenuRequested(QPoint globalPosition);
    void connectMenuItems();

    DeskApplication &m_app;
    Formmain &m_formmain;
    const AlarmClock &m_clock;
    Bell &m_bell;
    std::vector<Formalarm *> m_alarmWindows;
    DialogRunner m_runDialog;
    CalendarPanel *m_panelcal = nullptr;
};

} // namespace tavrin
