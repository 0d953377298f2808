#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrin {

// When a window of the program closes, the window that opened it comes to the front and takes the
// focus, so that a keyboard user never lands in another program's window or in none. The opener
// of a window is the program's window that was active when it was shown (the home window when
// none was). On closing, a window that this one opened and that still shows takes the focus
// instead (a message shown as its window closes); an opener that has closed hands on to its own
// opener, and at the end of the chain to the home window (the desk window), while it shows.
// Installed on the application; menus, tool tips and the splash are no windows in this sense.
class OpenerFocus : public QObject {
    Q_OBJECT
public:
    // `homeActivated` runs when the focus goes back to the home window (to put it on the control
    // that had it).
    explicit OpenerFocus(QWidget &home, std::function<void()> homeActivated = {});
    ~OpenerFocus() override;

    // The window recorded as the opener of `window`; null for none.
    QWidget *openerOf(const QWidget *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isDialogWindow(const QWidget *widget);
    void windowShown(QWidget *window);
    void windowHidden(QWidget *window);
    // The window to take the focus once `closed` has gone; null for none.
    QWidget *successorOf(QWidget *closed) const;
    void bringToFront(QWidget *window);

    QPointer<QWidget> m_home;
    std::function<void()> m_homeActivated;
    QHash<const QWidget *, QPointer<QWidget>> m_openers;
    // Counts the windows shown, so that one shown after a window closed keeps the focus.
    quint64 m_shownCount = 0;
    // The window the focus is passing to after a close, until that has run its course.
    QPointer<QWidget> m_passingTo;
    // The window asked to take the focus, until the window system makes a window active.
    QPointer<QWidget> m_activating;
};

} // namespace tavrin
