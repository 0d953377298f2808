/*
 * Builds the two windows that show the program's logo and name. SplashForm1 is a frameless
 * start-up splash that closes itself on a one-second timer. SplashForm is an about dialog with an
 * OK button. Both get their labels from addSplashContents, which returns the logo so the about
 * dialog can make it a link to the web site; the splash leaves it plain.
 */
#include "desk/window/splashform.h"

#include "common/ui/keyboard.h"
#include "common/ui/picturearea.h"
#include "common/ui/pictures.h"
#include "desk/window/deskapplication.h"

#include <QDesktopServices>
#include <QFont>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace tavrin {

namespace {

// Sizes are set in pixels, so the text matches the fixed pixel layout of the labels.
QFont pixelFont(const QString &family, int pixels, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The logo; the about window opens the web site when it is clicked.
class LogoPicture : public QLabel {
public:
    explicit LogoPicture(QWidget *parent) : QLabel(parent) {}

    // Makes the logo a link: a click, or Return or Space while it has the focus (Tab reaches it),
    // runs `open`; a screen reader reads it by the name the logo shows, described by its address.
    void makeLink(const QString &address, std::function<void()> open)
    {
        // Until this runs `m_open` is empty, so clicks and keys on the logo do nothing.
        m_open = std::move(open);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Tavrin Desktop"));
        setAccessibleDescription(address);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, not press, and only for the left button.
        if (event->button() == Qt::LeftButton && m_open)
            m_open();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        // Other keys, and these keys when no action is set, go on to QLabel.
        if (m_open && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            m_open();
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        // The frame is drawn after the label's own painting so it lies over the picture.
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        // A dotted black frame over a white one, so that it shows on any picture.
        QPainter painter(this);
        // Shrinking by one pixel keeps the right and bottom lines of the 1-pixel pen inside the
        // widget.
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(frame);
    }

private:
    std::function<void()> m_open;
};

// What both splash windows show on their client area: logo at 0,0, name, version and the credit
// line at `creditAt`.
LogoPicture *addSplashContents(QWidget *area, QPoint creditAt)
{
    auto *logo = new LogoPicture(area);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setPixmap(loadPicture(pictures::kLogo));
    // The logo fills 129 x 156 pixels at the area's top-left corner.
    logo->setGeometry(0, 0, 129, 156);
    logo->setCursor(Qt::PointingHandCursor);

    auto *name = new QLabel(QStringLiteral("Tavrin Desktop"), area);
    name->setObjectName(QStringLiteral("Label1"));
    name->setFont(pixelFont(QStringLiteral("Comic Sans MS"), 24, true, false));
    name->setAlignment(Qt::AlignCenter);
    // Centred in its 132 x 35 box at 168,40; a name wider than the box grows it about its centre
    // rather than being cut.
    QRect box(168, 40, 132, 35);
    const int width = qMax(box.width(), name->sizeHint().width());
    // The growth is split with any odd pixel on the right. For a sizeHint width of 139 the growth
    // is 7, so the box moves left by 3 and widens by 7: from x 168 to 165, with width 139.
    box.adjust(-(width - box.width()) / 2, 0, (width - box.width() + 1) / 2, 0);
    name->setGeometry(box);

    auto *version = new QLabel(QStringLiteral("Version 2.5"), area);
    version->setObjectName(QStringLiteral("Label2"));
    version->setFont(pixelFont(QStringLiteral("Comic Sans MS"), 13, true, false));
    version->move(192, 96);
    // adjustSize after the font and text are set gives the label its natural size, anchored at its
    // top-left corner.
    version->adjustSize();

    auto *credit = new QLabel(QStringLiteral("Freeware von Tavrin Software"), area);
    credit->setObjectName(QStringLiteral("Label3"));
    credit->setFont(pixelFont(QStringLiteral("Arial"), 11, false, true));
    credit->move(creditAt);
    credit->adjustSize();

    // Black text is set through each label's palette, whatever colours the style would give.
    for (QLabel *label : {name, version, credit}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    return logo;
}

} // namespace

SplashForm1::SplashForm1()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("SplashForm1"));
    setWindowTitle(QStringLiteral("Tavrin Desktop"));
    // The black window background shows as a 4-pixel frame around the picture area: 340 x 181
    // inside, 348 x 189 in all.
    constexpr int border = 4;
    const QSize client(340, 181);
    setFixedSize(client + QSize(2 * border, 2 * border));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    auto *area = new PictureArea(this, loadPicture(pictures::kSplashBackground));
    area->setGeometry(QRect(QPoint(border, border), client));
    addSplashContents(area, QPoint(176, 144));

    // Centred on the screen the window starts on; without a screen it stays where it was made.
    if (const QScreen *screen = this->screen())
        move(screen->geometry().center() - rect().center());

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &SplashForm1::Timer1Timer);
    m_timer1->start();
}

void SplashForm1::Timer1Timer()
{
    // The timer is stopped first so that no further tick can run this again before the deferred
    // deletion.
    m_timer1->stop();
    close();
    // Emitted before deleteLater, so receivers get the signal while the object still exists.
    Q_EMIT finished();
    deleteLater();
}

QString SplashForm::webSite()
{
    return QStringLiteral("https://tavrin-desktop.example/");
}

SplashForm::SplashForm(DeskApplication &app, QWidget *parent)
    : BorderlessDialog(parent, QSize(358, 263), 2, picturePath(pictures::kSplashBackground),
                       app.helpService()),
      m_app(app)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("Tavrin Desktop"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    LogoPicture *logo = addSplashContents(clientArea(), QPoint(120, 232));
    // The lambda calls webSite() itself, so the link opens the same address the screen reader is
    // given.
    logo->makeLink(webSite(), [] { QDesktopServices::openUrl(QUrl(webSite())); });

    auto *ok = new QPushButton(QStringLiteral("OK"), clientArea());
    ok->setObjectName(QStringLiteral("JvXPButton1"));
    ok->setGeometry(272, 224, 57, ok->sizeHint().height());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setConfirmButton(ok);
}

void SplashForm::showEvent(QShowEvent *event)
{
    // The language is applied before the base handling on every show, so the texts follow a
    // language changed since the last showing.
    m_app.applyLanguage(this);
    BorderlessDialog::showEvent(event);
}

} // namespace tavrin
