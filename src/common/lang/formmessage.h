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

  // Puts text into Label1 and shows the window in front, modeless; the caller goes on at once.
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
