#pragma once

#include "common/ui/borderlessdialog.h"
#include "desk/tools/alarmclock.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tavrin {

class AlarmList;
class Bell;
class DeskApplication;

// The alarm window: the running clock, what the alarm is for, and the time of day at which it
// rings. "Alarm aktivieren" arms the alarm for that time today and hides the window; at the
// time the window rings twice and comes back on top of the other windows; "Alarm abschalten"
// stops its clock and hides it. Each window keeps its own alarm.
class Formalarm : public BorderlessDialog {
    Q_OBJECT
public:
    // name: "Formalarm" for the first window, "Formalarm_1", "Formalarm_2", ... for the others.
    Formalarm(DeskApplication &app, const AlarmClock &clock, Bell &bell, const QString &name,
              QWidget *parent = nullptr);
    ~Formalarm() override;

    // The date the window was created on, as date text.
    QString Editdate;

    QLabel *Label1 = nullptr; // the current time
    QLabel *Label4 = nullptr;
    QLineEdit *Editname = nullptr;
    HelpButton *SpeedButton1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *editzeit = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *btnalarmein = nullptr;     // "Alarm aktivieren"
    QPushButton *LMDShapeButton2 = nullptr; // "Alarm abschalten"
    QTimer *Timer1 = nullptr;
    AlarmList *JvAlarms1 = nullptr;

    void Timer1Timer();
    void editzeitChange();
    // "Alarm aktivieren": arms the alarm for the typed time and hides the window. A time that is
    // not a valid time of day is reported in the error box; the window stays as it is.
    void BitBtn1Click();
    // The alarm time was reached: two beeps, the window on top, alarm off.
    void JvAlarms1Alarm();
    // "Alarm abschalten": clock off, alarm off, window hidden.
    void LMDShapeButton2Click();

    static QString timeText(const QTime &time);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();

    DeskApplication &m_app;
    const AlarmClock &m_clock;
    Bell &m_bell;
};

} // namespace tavrin
