#pragma once

#include "common/ui/borderlessdialog.h"

#include <QWidget>

class QTimer;

namespace tavrin {

class DeskApplication;

// The start-up splash: logo, name and version on the splash picture inside a black border of
// 4 pixels, always on top, centred; it goes by itself one second after it was created.
class SplashForm1 : public QWidget {
    Q_OBJECT
public:
    SplashForm1();
    QTimer *timer1() const { return m_timer1; }

Q_SIGNALS:
    // The splash has gone.
    void finished();

private:
    void Timer1Timer();
    QTimer *m_timer1 = nullptr;
};

// The about window: the contents of the start-up splash with an "OK" button; clicking the logo
// opens the maker's web site. It applies the language each time it is shown.
class SplashForm : public BorderlessDialog {
    Q_OBJECT
public:
    explicit SplashForm(DeskApplication &app, QWidget *parent = nullptr);

    static QString webSite();

protected:
    void showEvent(QShowEvent *event) override;

private:
    DeskApplication &m_app;
};

} // namespace tavrin
