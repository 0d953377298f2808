#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;

namespace tavrin {

class CallerWaiter;

// The small window shown while the updater waits for its caller's window to close: the
// countdown and "Abbrechen". Cancelling, closing it or Escape ends the wait; Return presses
// "Abbrechen" too, its only button.
class WaitMessage : public QDialog {
    Q_OBJECT
public:
    explicit WaitMessage(QWidget *parent = nullptr);

    void follow(CallerWaiter &waiter);
    QString countdownText() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void CancelClick();
    void showCountdown(int countdown);

    QLabel *m_countdown;
    QPointer<CallerWaiter> m_waiter;
};

} // namespace tavrin
