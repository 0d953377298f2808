/*
 * Builds and drives one alarm window. The constructor places the labels, the name and time fields
 * and two buttons at fixed positions in the client area. It then wires a one-second clock timer
 * and an AlarmList that reads the shared AlarmClock. Editing the time enables the arm button.
 * Arming parses the typed time, drops any earlier alarm, adds one for today and hides the window.
 * The list's alarm signal rings the bell and brings the window back. Showing, closing, stopping
 * and ringing all disarm the list.
 */
#include "desk/tools/formalarm.h"

#include "common/ui/helpbutton.h"
#include "common/ui/keyboard.h"
#include "common/ui/pictures.h"
#include "common/ui/translate.h"
#include "desk/tools/alarmlist.h"
#include "desk/tools/alarmtime.h"
#include "desk/tools/bell.h"
#include "desk/window/deskapplication.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

namespace tavrin {

namespace {

// Help context number given to this window's help button; it is among kHelpContexts.
constexpr int kAlarmContext = 900;

QLabel *addLabel(QWidget *area, const QString &name, const QString &text, QPoint pos)
{
    auto *label = new QLabel(text, area);
    label->setObjectName(name);
    label->move(pos);
    setAutoSize(label);
    return label;
}

// A label whose text stays centred on the window's centre line at the given height.
QLabel *addCentredLabel(QWidget *area, const QString &name, const QString &text, int top)
{
    QLabel *label = addLabel(area, name, text, QPoint(0, top));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Stretching the label across the whole area lets AlignHCenter centre its text; the height
    // comes from the auto-size in addLabel.
    label->setGeometry(0, top, area->width(), label->height());
    return label;
}

} // namespace

Formalarm::Formalarm(DeskApplication &app, const AlarmClock &clock, Bell &bell, const QString &name,
                     QWidget *parent)
    : BorderlessDialog(parent, QSize(340, 172), 3, picturePath(pictures::kDialogBackground),
                       app.helpService()),
      m_app(app), m_clock(clock), m_bell(bell)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Tavrin Desktop - Alarm"));
    // On top so a ringing alarm is seen over other windows; non-modal so the desk stays usable
    // meanwhile.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    QWidget *area = clientArea();
    Label1 = addCentredLabel(area, QStringLiteral("Label1"), QString(), 8);
    Label4 = addCentredLabel(area, QStringLiteral("Label4"), QStringLiteral("Was ?"), 32);

    Editname = new QLineEdit(QStringLiteral("Alarm"), area);
    Editname->setObjectName(QStringLiteral("Editname"));
    Editname->setGeometry(58, 56, 225, 21);

    SpeedButton1 = addHelpButton(area, QStringLiteral("SpeedButton1"), QPoint(296, 56), kAlarmContext);

    Label2 = addLabel(area, QStringLiteral("Label2"), QStringLiteral("Wann ?"), QPoint(96, 100));

    editzeit = new QLineEdit(area);
    editzeit->setObjectName(QStringLiteral("editzeit"));
    editzeit->setGeometry(152, 96, 41, 21);
    // Two hour digits (the first may stay blank), the separator, two minute digits; blanks
    // show as "_".
    editzeit->setInputMask(QStringLiteral("90:00;_"));
    editzeit->setMaxLength(5);
    editzeit->setText(QStringLiteral("  :  "));
    // Connected after the initial setText, so the blank form does not enable the arm button. Any
    // later edit does, whatever the text, and BitBtn1Click then checks it.
    connect(editzeit, &QLineEdit::textChanged, this, &Formalarm::editzeitChange);

    Label3 = addLabel(area, QStringLiteral("Label3"), QStringLiteral("Uhr"), QPoint(200, 100));
    Label4->setBuddy(Editname);
    Label2->setBuddy(editzeit);

    btnalarmein = new QPushButton(QStringLiteral("Alarm aktivieren"), area);
    btnalarmein->setObjectName(QStringLiteral("btnalarmein"));
    btnalarmein->setGeometry(24, 136, 113, btnalarmein->sizeHint().height());
    btnalarmein->setEnabled(false);
    setConfirmButton(btnalarmein);
    connect(btnalarmein, &QPushButton::clicked, this, &Formalarm::BitBtn1Click);

    LMDShapeButton2 = new QPushButton(QStringLiteral("Alarm abschalten"), area);
    LMDShapeButton2->setObjectName(QStringLiteral("LMDShapeButton2"));
    LMDShapeButton2->setGeometry(192, 136, 113, LMDShapeButton2->sizeHint().height());
    connect(LMDShapeButton2, &QPushButton::clicked, this, &Formalarm::LMDShapeButton2Click);

    // Only refreshes the shown time each second; the alarm itself is timed by the AlarmList.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Formalarm::Timer1Timer);

    JvAlarms1 = new AlarmList(m_clock, this);
    JvAlarms1->setObjectName(QStringLiteral("JvAlarms1"));
    connect(JvAlarms1, &AlarmList::alarm, this, &Formalarm::JvAlarms1Alarm);

    FormCreate();
}

Formalarm::~Formalarm() = default;

QString Formalarm::timeText(const QTime &time)
{
    // The fixed pattern gives 24-hour time with seconds, e.g. "14:05:09", in any locale.
    return QLocale().toString(time, QStringLiteral("HH:mm:ss"));
}

void Formalarm::FormCreate()
{
    const QDateTime now = m_clock.now();
    Editdate = QLocale().toString(now.date(), QLocale::ShortFormat);
    Label1->setText(timeText(now.time()));
    JvAlarms1->setActive(false);
}

void Formalarm::showEvent(QShowEvent *event)
{
    // FormShow runs before the base handling, so the alarm is disarmed and the language applied
    // before the window appears.
    FormShow();
    BorderlessDialog::showEvent(event);
}

void Formalarm::FormShow()
{
    JvAlarms1->setActive(false);
    Timer1->start();
    btnalarmein->setEnabled(false);
    // Applied on every show, so the texts follow a language changed while the window was hidden.
    m_app.applyLanguage(this);
}

void Formalarm::Timer1Timer()
{
    Label1->setText(timeText(m_clock.now().time()));
}

void Formalarm::editzeitChange()
{
    btnalarmein->setEnabled(true);
}

void Formalarm::BitBtn1Click()
{
    // An earlier alarm is disarmed and removed before parsing, so it no longer rings even when the
    // new time is rejected.
    JvAlarms1->setActive(false);
    JvAlarms1->clear();
    const std::optional<QTime> time = parseAlarmTime(editzeit->text());
    if (!time) {
        // displayText shows blanks as "_", so the message quotes what the user sees, e.g. "2_:__".
        m_app.showError(Message(msg::mssalarmtime, {editzeit->displayText()}).text(m_app.language()));
        return;
    }
    // The alarm is for the typed time on the day of arming, so a window opened before midnight
    // and armed after it rings at that time and not at once.
    const QDateTime now = m_clock.now();
    Editdate = QLocale().toString(now.date(), QLocale::ShortFormat);
    // The time is combined with today's date, so a time earlier than now, e.g. 07:00 armed at
    // 09:00, gives a moment already past.
    JvAlarms1->addOneShot(QDateTime(now.date(), *time));
    hide();
    JvAlarms1->setActive(true);
}

void Formalarm::JvAlarms1Alarm()
{
    // raise() before and after show() brings the window up whether or not it was visible. show()
    // runs FormShow only on a hidden window, so the setActive(false) below covers a visible one.
    m_bell.ring(2);
    raise();
    show();
    raise();
    activateWindow();
    JvAlarms1->setActive(false);
}

void Formalarm::LMDShapeButton2Click()
{
    // FormShow restarts the clock on the next show.
    Timer1->stop();
    JvAlarms1->setActive(false);
    hide();
}

void Formalarm::closeEvent(QCloseEvent *event)
{
    // A window closed while armed does not ring later.
    JvAlarms1->setActive(false);
    BorderlessDialog::closeEvent(event);
}

} // namespace tavrin
