#pragma once

#include "desk/tools/calculatorengine.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

// The calculator: a display, the digit, operator, percent, sign and memory keys, and keyboard
// input (digits, "," or ".", + - * / % =, Enter for =, Backspace, Delete for CE). Its result is
// not passed on; the dialog only calculates. The display has the focus at first and Tab goes on
// through the keys (Space presses the focused one), so that a screen reader reads where the
// focus is; typed keys work wherever it is.
class CalculatorDialog : public QDialog {
    Q_OBJECT
public:
    // errorTexts: the display's texts after an error, in the user's language. Numbers follow the
    // default locale, which the interface language sets.
    explicit CalculatorDialog(QWidget *parent = nullptr, CalculatorEngine::ErrorTexts errorTexts = {});

    QLineEdit *display() const { return m_display; }
    // The key button with this text ("7", "÷", "MR", ...); null when there is none.
    QPushButton *keyButton(const QString &text) const;
    const CalculatorEngine &engine() const { return m_engine; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A typed key of the calculator: pressed, and true; false for any other key.
    bool typeKey(const QKeyEvent *event);
    void press(CalculatorEngine::Key key);

    CalculatorEngine m_engine;
    QLineEdit *m_display = nullptr;
    QLabel *m_memoryMark = nullptr;
};

} // namespace tavrin
