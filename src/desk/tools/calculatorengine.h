#pragma once

#include "common/lang/messagekeys.h"

#include <QChar>
#include <QString>

#include <optional>

namespace tavrin {

// The arithmetic of the calculator dialog, fed one key at a time; `display()` is what the
// dialog's display shows. Operators work left to right as on a pocket calculator ("2 + 3 × 4 ="
// gives 20). Percent after + or − takes that percentage of the running value ("200 + 10 %" makes
// the operand 20), otherwise it divides by 100. Division by zero and results out of range put
// an error text into the display; digits, operators and memory keys are then ignored until
// C or CE starts afresh. Nothing is ever thrown.
class CalculatorEngine {
public:
    enum class Key
    {
        Digit0,
        Digit1,
        Digit2,
        Digit3,
        Digit4,
        Digit5,
        Digit6,
        Digit7,
        Digit8,
        Digit9,
        Point,
        Add,
        Subtract,
        Multiply,
        Divide,
        Equals,
        Percent,
        Sign,
        Clear,      // C: everything but the memory
        ClearEntry, // CE: the number being typed (after an error: everything but the memory)
        Backspace,
        MemoryClear,
        MemoryRecall,
        MemoryStore,
        MemoryAdd
    };

    // The texts the display shows after an error, in the user's language.
    struct ErrorTexts {
        QString divisionByZero = kDivisionByZeroText;
        QString overflow = kOverflowText;
    };

    // decimalPoint: the separator shown and typed for fractions.
    explicit CalculatorEngine(QChar decimalPoint = u'.');
    CalculatorEngine(QChar decimalPoint, ErrorTexts errorTexts);

    void press(Key key);
    QString display() const { return m_display; }
    bool hasError() const { return m_error; }
    bool hasMemory() const { return m_memory != 0.0; }
    double memory() const { return m_memory; }

    // The key a typed character stands for ("0".."9", "." and ",", "+", "-", "*", "/", "%",
    // "="); nullopt for any other character.
    static std::optional<Key> keyForCharacter(QChar c);

    // The longest number a user can type, in digits.
    static constexpr int kMaxDigits = 15;
    // The built-in (German) error texts.
    static inline const QString kDivisionByZeroText = msg::msscalczero.german();
    static inline const QString kOverflowText = msg::msscalcover.german();

private:
    enum class Operation
    {
        None,
        Add,
        Subtract,
        Multiply,
        Divide
    };

    void typeDigit(int digit);
    void typePoint();
    void chooseOperation(Operation operation);
    void equals();
    void percent();
    void clearAll();
    void showValue(double value);
    double displayValue() const;
    // Applies the pending operation to the running value and the operand; false after an error.
    bool applyPending(double operand);
    void showError(const QString &text);

    QChar m_decimalPoint;
    ErrorTexts m_errorTexts;
    QString m_display = QStringLiteral("0");
    double m_accumulator = 0.0;
    double m_memory = 0.0;
    Operation m_pending = Operation::None;
    bool m_startNewEntry = true; // the next digit replaces the display
    bool m_operandGiven = false; // a number was entered since the last operator
    bool m_error = false;
};

} // namespace tavrin
