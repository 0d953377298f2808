#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace tavrin {

class Formmain;

// What a second start of the program asks of the running copy. Where the desk window is hidden
// (to the tray) or iconified, it is shown and raised. Where it is shown, the user works in the
// program already: its topmost open window over the desk (the one activated last of the windows
// that are open besides the desk window, a modal one first; the desk window when no other is) is
// raised and activated, so that no window of the program ends up behind the full-screen desk
// window.
class SecondStartAnswer : public QObject {
public:
    // Follows which windows of the application get the focus, from now on.
    explicit SecondStartAnswer(Formmain &formmain, QObject *parent = nullptr);
    ~SecondStartAnswer() override;

    void answer();

    // The program's open window over the desk activated last (not a menu or tool tip), the desk
    // window when no other is open; null when none is.
    QWidget *topmostOpenWindow() const;

private:
    void windowActivated(QWindow *window);

    Formmain &m_formmain;
    // The windows besides the desk window in the order they were last activated, the latest last.
    QList<QPointer<QWidget>> m_activated;
};

} // namespace tavrin
