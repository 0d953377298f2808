#include "desk/window/splashform.h"

#include "desk/window/deskwidgets.h"

#include <QDesktopServices>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace tavrin {

namespace {

QFont pixelFont(const QString &family, int pixels, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// A picture that reports clicks; the about window opens the web site from its logo.
class ClickablePicture : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

// The contents both splash windows share: stretched background, logo at 0,0, name and version,
// and the credit line at `creditAt`.
ClickablePicture *addSplashContents(QWidget *area, const QString &pictureFolder, QSize backgroundSize, QPoint creditAt)
{
    auto *background = new BackgroundPicture(area);
    background->setObjectName(QStringLiteral("Image2"));
    background->setGeometry(QRect(QPoint(0, 0), backgroundSize));
    background->setStretch(true);
    background->setPicture(QImage(QDir(pictureFolder).filePath(QStringLiteral("splash.jpg"))));

    auto *logo = new ClickablePicture(area);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setPixmap(QPixmap(QDir(pictureFolder).filePath(QStringLiteral("logo.png"))));
    logo->setGeometry(0, 0, 129, 156);
    logo->setCursor(Qt::PointingHandCursor);

    auto *name = new QLabel(QStringLiteral("Tavrin Desktop"), area);
    name->setObjectName(QStringLiteral("Label1"));
    name->setFont(pixelFont(QStringLiteral("Comic Sans MS"), 24, true, false));
    name->setAlignment(Qt::AlignCenter);
    name->setGeometry(168, 40, 132, 35);

    auto *version = new QLabel(QStringLiteral("Version 2.5"), area);
    version->setObjectName(QStringLiteral("Label2"));
    version->setFont(pixelFont(QStringLiteral("Comic Sans MS"), 13, true, false));
    version->move(192, 96);
    version->adjustSize();

    auto *credit = new QLabel(QStringLiteral("Tavrin Software, Freeware"), area);
    credit->setObjectName(QStringLiteral("Label3"));
    credit->setFont(pixelFont(QStringLiteral("Arial"), 11, false, true));
    credit->move(creditAt);
    credit->adjustSize();
    for (QLabel *label : {name, version, credit})
        label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    return logo;
}

// Frames `window` with a black border of `border` pixels around a client area of `client`
// and returns the client area widget.
QWidget *framedClientArea(QWidget *window, QSize client, int border)
{
    window->setFixedSize(client + QSize(2 * border, 2 * border));
    window->setStyleSheet(QStringLiteral("QWidget#%1 { background: black; }").arg(window->objectName()));
    window->setAttribute(Qt::WA_StyledBackground);
    auto *area = new QWidget(window);
    area->setGeometry(QRect(QPoint(border, border), client));
    return area;
}

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->move(screen->geometry().center() - window->rect().center());
}

} // namespace

SplashForm1::SplashForm1(const QString &pictureFolder)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("SplashForm1"));
    setWindowTitle(QStringLiteral("Tavrin Desktop"));
    QWidget *area = framedClientArea(this, QSize(340, 181), 4);
    addSplashContents(area, pictureFolder, QSize(340, 181), QPoint(176, 144));
    centreOnScreen(this);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("timer1"));
    timer1_->setInterval(1000);
    connect(timer1_, &QTimer::timeout, this, &SplashForm1::Timer1Timer);
    timer1_->start();
}

void SplashForm1::Timer1Timer()
{
    timer1_->stop();
    close();
    Q_EMIT finished();
    deleteLater();
}

QString SplashForm::webSite()
{
    return QStringLiteral("https://tavrin-desktop.example/");
}

SplashForm::SplashForm(QWidget *parent, const QString &pictureFolder)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("Tavrin Desktop"));
    setModal(true);
    QWidget *area = framedClientArea(this, QSize(358, 263), 2);
    ClickablePicture *logo = addSplashContents(area, pictureFolder, QSize(358, 273), QPoint(120, 232));
    logo->onClick = [] { QDesktopServices::openUrl(QUrl(webSite())); };

    auto *ok = new QPushButton(QStringLiteral("OK"), area);
    ok->setObjectName(QStringLiteral("JvXPButton1"));
    ok->setGeometry(272, 224, 57, ok->sizeHint().height());
    ok->setCursor(Qt::PointingHandCursor);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    centreOnScreen(this);
}

} // namespace tavrin
