#pragma once

#include <QDialog>
#include <QWidget>

class QTimer;

namespace tavrin {

// The start-up splash: logo, name and version on a background picture inside a black border,
// always on top, centred; it goes by itself one second after it was created.
class SplashForm1 : public QWidget {
    Q_OBJECT
public:
    explicit SplashForm1(const QString &pictureFolder = QString());
    QTimer *timer1() const { return timer1_; }

Q_SIGNALS:
    // The splash has gone; the settings window may show now.
    void finished();

private:
    void Timer1Timer();
    QTimer *timer1_ = nullptr;
};

// The about window: the same contents as the start-up splash with an "OK" button; clicking the
// logo opens the maker's web site.
class SplashForm : public QDialog {
    Q_OBJECT
public:
    explicit SplashForm(QWidget *parent = nullptr, const QString &pictureFolder = QString());

    static QString webSite();
};

} // namespace tavrin
