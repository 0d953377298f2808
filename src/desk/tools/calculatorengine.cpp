/*
 * Turns single key presses into the state of a pocket-style calculator. press() sends each key to
 * a handler that edits the display text, the running value in m_accumulator and the pending
 * operation. The display string is itself the operand: displayValue() reads it back as a number,
 * and showValue() writes a result into it, with both swapping the locale's decimal point.
 * m_startNewEntry makes the next digit or point replace the display. m_operandGiven records
 * whether a number followed the last operator, so a second operator key only swaps the pending
 * operation.
 */
#include "desk/tools/calculatorengine.h"

#include <cmath>

namespace tavrin {

CalculatorEngine::CalculatorEngine(QChar decimalPoint) : CalculatorEngine(decimalPoint, ErrorTexts{}) {}

CalculatorEngine::CalculatorEngine(QChar decimalPoint, ErrorTexts errorTexts)
    : m_decimalPoint(decimalPoint), m_errorTexts(std::move(errorTexts))
{
}

std::optional<CalculatorEngine::Key> CalculatorEngine::keyForCharacter(QChar c)
{
    // Digits map by their offset from Digit0, which relies on Digit0..Digit9 being consecutive in
    // the enum: '7' gives Digit0 + 7 = Digit7.
    if (c >= u'0' && c <= u'9')
        return Key(int(Key::Digit0) + (c.unicode() - u'0'));
    switch (c.unicode()) {
    // Both separators map to Point, so either character enters the engine's own decimal point
    // whatever the locale.
    case u'.':
    case u',':
        return Key::Point;
    case u'+':
        return Key::Add;
    case u'-':
        return Key::Subtract;
    case u'*':
        return Key::Multiply;
    case u'/':
        return Key::Divide;
    case u'%':
        return Key::Percent;
    case u'=':
        return Key::Equals;
    default:
        return std::nullopt;
    }
}

void CalculatorEngine::press(Key key)
{
    // C always resets. CE resets everything only while an error shows, because there is no entry
    // to clear then.
    if (key == Key::Clear || (key == Key::ClearEntry && m_error)) {
        clearAll();
        return;
    }
    // While an error shows, every other key is dropped, so the error text is never parsed as a
    // number.
    if (m_error)
        return;
    switch (key) {
    case Key::Point:
        typePoint();
        break;
    case Key::Add:
        chooseOperation(Operation::Add);
        break;
    case Key::Subtract:
        chooseOperation(Operation::Subtract);
        break;
    case Key::Multiply:
        chooseOperation(Operation::Multiply);
        break;
    case Key::Divide:
        chooseOperation(Operation::Divide);
        break;
    case Key::Equals:
        equals();
        break;
    case Key::Percent:
        percent();
        break;
    case Key::Sign:
        // Sign toggles a leading minus on the text instead of negating the value, which keeps a
        // trailing point as typed; a zero display gets no minus. It counts as an operand, so a
        // following operator applies the pending operation.
        if (displayValue() != 0.0)
            m_display = m_display.startsWith(u'-') ? m_display.mid(1) : u'-' + m_display;
        m_operandGiven = true;
        break;
    case Key::ClearEntry:
        m_display = QStringLiteral("0");
        m_startNewEntry = true;
        break;
    case Key::Backspace:
        // Only a number being typed is edited, not a shown result or recalled value. Chopping "-5"
        // leaves "-", which falls back to "0".
        if (!m_startNewEntry) {
            m_display.chop(1);
            if (m_display.isEmpty() || m_display == u"-")
                m_display = QStringLiteral("0");
        }
        break;
    case Key::MemoryClear:
        m_memory = 0.0;
        break;
    case Key::MemoryRecall:
        showValue(m_memory);
        m_startNewEntry = true;
        m_operandGiven = true;
        break;
    case Key::MemoryStore:
        m_memory = displayValue();
        m_startNewEntry = true;
        break;
    case Key::MemoryAdd:
        m_memory += displayValue();
        m_startNewEntry = true;
        break;
    default:
        // Only digit keys reach this branch, since every other key has its own case or was handled
        // above.
        typeDigit(int(key) - int(Key::Digit0));
        break;
    }
}

void CalculatorEngine::typeDigit(int digit)
{
    const QChar c = QChar(u'0' + digit);
    // A fresh entry or a lone "0" is replaced, so no leading zero remains. "-0" arises from
    // backspacing, e.g. "-0.5" down to "-0"; the digit then replaces the zero and keeps the sign.
    if (m_startNewEntry || m_display == u"0") {
        m_display = c;
    } else if (m_display == u"-0") {
        m_display = u'-' + QString(c);
    } else {
        // Only digits count, not the sign or the point, so "-1234.5" counts 5. Once the count
        // reaches kMaxDigits (15), further digits are ignored.
        qsizetype digits = 0;
        for (const QChar d : std::as_const(m_display))
            digits += d.isDigit() ? 1 : 0;
        if (digits >= kMaxDigits)
            return;
        m_display += c;
    }
    m_startNewEntry = false;
    m_operandGiven = true;
}

void CalculatorEngine::typePoint()
{
    // A point starting an entry gives "0" plus the separator, so a number never begins with the
    // separator. A second point in the same number is ignored.
    if (m_startNewEntry) {
        m_display = u'0' + QString(m_decimalPoint);
    } else if (!m_display.contains(m_decimalPoint)) {
        m_display += m_decimalPoint;
    }
    m_startNewEntry = false;
    m_operandGiven = true;
}

void CalculatorEngine::chooseOperation(Operation operation)
{
    // With nothing pending, the display becomes the running value. With an operation pending and
    // an operand typed, that operation is applied and shown first, so chains evaluate left to
    // right: "2 + 3 ×" shows 5. Without a new operand only the operation is swapped, so "2 + ×"
    // means 2 ×.
    if (m_pending == Operation::None) {
        m_accumulator = displayValue();
    } else if (m_operandGiven) {
        // On failure, showError has already cleared the pending operation and set the error, so
        // the new operation is not recorded.
        if (!applyPending(displayValue()))
            return;
        showValue(m_accumulator);
    }
    m_pending = operation;
    m_startNewEntry = true;
    m_operandGiven = false;
}

void CalculatorEngine::equals()
{
    // With nothing pending, Equals only ends the entry. A repeated Equals does not repeat the last
    // step, because m_pending is cleared after applying it.
    if (m_pending != Operation::None) {
        if (!applyPending(displayValue()))
            return;
        showValue(m_accumulator);
        m_pending = Operation::None;
    }
    m_startNewEntry = true;
    m_operandGiven = false;
}

void CalculatorEngine::percent()
{
    const double value = displayValue();
    // After + or −, the percentage is taken of the running value: "200 + 10 %" shows 200 × 10 /
    // 100 = 20, and Equals then gives 220. Otherwise it divides by 100: "50 %" shows 0.5.
    if (m_pending == Operation::Add || m_pending == Operation::Subtract)
        showValue(m_accumulator * value / 100.0);
    else
        showValue(value / 100.0);
    m_startNewEntry = true;
    m_operandGiven = true;
}

bool CalculatorEngine::applyPending(double operand)
{
    // m_accumulator is replaced only by a finite result, so a failing step leaves the running
    // value unchanged.
    double result = m_accumulator;
    switch (m_pending) {
    case Operation::None:
        result = operand;
        break;
    case Operation::Add:
        result = m_accumulator + operand;
        break;
    case Operation::Subtract:
        result = m_accumulator - operand;
        break;
    case Operation::Multiply:
        result = m_accumulator * operand;
        break;
    case Operation::Divide:
        // Both 0.0 and -0.0 compare equal to 0.0 and are caught here. Other steps that leave the
        // double range, e.g. 1e308 × 10, become infinite and are reported below.
        if (operand == 0.0) {
            showError(m_errorTexts.divisionByZero);
            return false;
        }
        result = m_accumulator / operand;
        break;
    }
    if (!std::isfinite(result)) {
        showError(m_errorTexts.overflow);
        return false;
    }
    m_accumulator = result;
    return true;
}

void CalculatorEngine::showError(const QString &text)
{
    // The error text takes the number's place; m_accumulator keeps its value until clearAll resets
    // it.
    m_display = text;
    m_error = true;
    m_pending = Operation::None;
}

void CalculatorEngine::clearAll()
{
    // Resets everything except m_memory and the decimal point and error texts from the
    // constructor.
    m_display = QStringLiteral("0");
    m_accumulator = 0.0;
    m_pending = Operation::None;
    m_startNewEntry = true;
    m_operandGiven = false;
    m_error = false;
}

void CalculatorEngine::showValue(double value)
{
    if (!std::isfinite(value)) {
        showError(m_errorTexts.overflow);
        return;
    }
    // -0.0 compares equal to 0.0, so this assignment stores +0.0 before formatting.
    if (value == 0.0)
        value = 0.0; // no "-0"
    // 'g' with 15 significant digits matches the typing limit and switches to exponent form for
    // large values, e.g. "1e+20". The '.' it produces is then swapped for the locale's separator.
    QString text = QString::number(value, 'g', kMaxDigits);
    text.replace(u'.', m_decimalPoint);
    m_display = text;
}

double CalculatorEngine::displayValue() const
{
    QString text = m_display;
    // Reverses showValue: the separator becomes '.', and a trailing one left by typing ("3,") is
    // dropped before parsing.
    text.replace(m_decimalPoint, u'.');
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.toDouble();
}

} // namespace tavrin
