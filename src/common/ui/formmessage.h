#pragma once

#include "common/ui/borderlessdialog.h"

#include <QPointer>

class QLabel;
class QPushButton;

namespace tavrin {

// The message window: one text and an OK button. Created once and reused; shown without
// waiting, and OK or the Enter key only hide it. The window manager keeps it above the other
// windows (_NET_WM_STATE_ABOVE), so that no window of the program covers it. It is never translated: its caption
// "Tavrin Desktop" and its "OK" stay.
class Formmessage : public BorderlessDialog {
    Q_OBJECT
public:
    explicit Formmessage(QWidget *parent = nullptr);

    // Puts text into Label1 and shows the window in front without waiting; the caller goes on at
    // once. The message is always modeless. While a modal window is open (a wizard, say), the
    // message becomes a window of its own owned by that modal window, which does not block its own
    // windows: both stay usable. When that window hides or goes, the message stays as it is,
    // without owner.
    void ShowMessageWindow(const QString &text);

    QLabel *Label1() const { return m_label1; }
    QPushButton *JvXPButton1() const { return m_jvXPButton1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void JvXPButton1Click();
    void setOwner(QWidget *owner);

    QPointer<QWidget> m_owner;

    QLabel *m_label1;
    QPushButton *m_jvXPButton1;
};

} // namespace tavrin
