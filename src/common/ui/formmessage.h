#pragma once

#include "common/ui/borderlessdialog.h"

class QLabel;
class QPushButton;

namespace tavrin {

// The message window: one text and an OK button. Created once and reused; shown without
// waiting, and OK or the Enter key only hide it. It is never translated: its caption
// "Tavrin Desktop" and its "OK" stay.
class Formmessage : public BorderlessDialog {
    Q_OBJECT
public:
    explicit Formmessage(QWidget *parent = nullptr);

    // Puts text into Label1 and shows the window in front without waiting; the caller goes on at
    // once. While a modal window is open the message is shown modal over it, so that it can be
    // closed; otherwise it is modeless.
    void ShowMessageWindow(const QString &text);

    QLabel *Label1() const { return m_label1; }
    QPushButton *JvXPButton1() const { return m_jvXPButton1; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void JvXPButton1Click();

    QLabel *m_label1;
    QPushButton *m_jvXPButton1;
};

} // namespace tavrin
