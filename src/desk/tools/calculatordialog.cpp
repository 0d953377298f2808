/*
 * Builds a modal calculator in which a CalculatorEngine holds all the state. Each button click and
 * each typed calculator key goes through press, which hands the key to the engine and then
 * refreshes the display and the memory mark from it. Keys are caught both in keyPressEvent and in
 * an event filter on the display, because the focused read-only line edit would otherwise take
 * them first. The decimal point follows the default locale.
 */
#include "desk/tools/calculatordialog.h"

#include "common/ui/accelerators.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {

using Key = CalculatorEngine::Key;

// A button's caption (null means the locale's decimal point), its key and its cell in the grid.
struct KeyPlace {
    const char16_t *text;
    Key key;
    int row;
    int column;
};

QChar localeDecimalPoint()
{
    const QString point = QLocale().decimalPoint();
    // A decimal point longer than one character falls back to ".", because the engine takes a
    // single QChar.
    return point.size() == 1 ? point.front() : QChar(u'.');
}

} // namespace

CalculatorDialog::CalculatorDialog(QWidget *parent, CalculatorEngine::ErrorTexts errorTexts)
    : QDialog(parent), m_engine(localeDecimalPoint(), std::move(errorTexts))
{
    setObjectName(QStringLiteral("JvCalculator1"));
    // The keys are typed as they read (the buttons are found by their captions).
    excludeFromAccelerators(this);
    setWindowTitle(QStringLiteral("Tavrin Desktop"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_memoryMark = new QLabel(this);
    m_memoryMark->setFixedWidth(16);
    m_display = new QLineEdit(m_engine.display(), this);
    m_display->setReadOnly(true);
    m_display->setAlignment(Qt::AlignRight);
    m_display->setFocusPolicy(Qt::StrongFocus);
    // The filter lets the dialog take the calculator's keys before the line edit handles them.
    m_display->installEventFilter(this);
    QFont font = m_display->font();
    font.setPointSize(font.pointSize() + 4);
    m_display->setFont(font);
    m_display->setMinimumWidth(220);
    top->addWidget(m_memoryMark);
    top->addWidget(m_display);
    layout->addLayout(top);

    const QString point(localeDecimalPoint());
    // The keys form a five-by-five grid, with the memory keys in the first column and the
    // operators in the last.
    const KeyPlace keys[] = {
        {u"MC", Key::MemoryClear, 0, 0}, {u"\u2190", Key::Backspace, 0, 1}, {u"CE", Key::ClearEntry, 0, 2},
        {u"C", Key::Clear, 0, 3},        {u"%", Key::Percent, 0, 4},        {u"MR", Key::MemoryRecall, 1, 0},
        {u"7", Key::Digit7, 1, 1},       {u"8", Key::Digit8, 1, 2},         {u"9", Key::Digit9, 1, 3},
        {u"\u00f7", Key::Divide, 1, 4},  {u"MS", Key::MemoryStore, 2, 0},   {u"4", Key::Digit4, 2, 1},
        {u"5", Key::Digit5, 2, 2},       {u"6", Key::Digit6, 2, 3},         {u"\u00d7", Key::Multiply, 2, 4},
        {u"M+", Key::MemoryAdd, 3, 0},   {u"1", Key::Digit1, 3, 1},         {u"2", Key::Digit2, 3, 2},
        {u"3", Key::Digit3, 3, 3},       {u"\u2212", Key::Subtract, 3, 4},  {u"\u00b1", Key::Sign, 4, 0},
        {u"0", Key::Digit0, 4, 1},       {nullptr, Key::Point, 4, 2},       {u"=", Key::Equals, 4, 3},
        {u"+", Key::Add, 4, 4},
    };
    auto *grid = new QGridLayout;
    for (const KeyPlace &place : keys) {
        auto *button = new QPushButton(place.text ? QString::fromUtf16(place.text) : point, this);
        // Tab focus only, so a click leaves the focus on the display. With autoDefault off, Enter
        // does not click a focused button and stays the = key.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(false);
        button->setMinimumSize(40, 30);
        const Key key = place.key;
        // The key is captured by value, because `place` lives only for this pass of the loop.
        connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
        grid->addWidget(button, place.row, place.column);
    }
    layout->addLayout(grid);
    // A fixed size constraint keeps the dialog at its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_display->setFocus(Qt::OtherFocusReason);
}

QPushButton *CalculatorDialog::keyButton(const QString &text) const
{
    // The search goes by caption, so when two buttons share a caption the first one found is
    // returned.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void CalculatorDialog::press(CalculatorEngine::Key key)
{
    m_engine.press(key);
    m_display->setText(m_engine.display());
    // The mark shows "M" while the engine holds a memory value.
    m_memoryMark->setText(m_engine.hasMemory() ? QStringLiteral("M") : QString());
}

bool CalculatorDialog::typeKey(const QKeyEvent *event)
{
    // Enter, Backspace and Delete are matched by key code, because their text is a control
    // character or empty.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(Key::Equals);
        return true;
    case Qt::Key_Backspace:
        press(Key::Backspace);
        return true;
    case Qt::Key_Delete:
        press(Key::ClearEntry);
        return true;
    default:
        break;
    }
    const QString text = event->text();
    // Any other key counts only when it types exactly one character that the engine maps to a key.
    if (text.size() == 1) {
        if (const std::optional<Key> key = CalculatorEngine::keyForCharacter(text.front())) {
            press(*key);
            return true;
        }
    }
    return false;
}

void CalculatorDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys that are not the calculator's go to QDialog, so Escape still closes the dialog.
    if (!typeKey(event))
        QDialog::keyPressEvent(event);
}

bool CalculatorDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The focused display is read-only: the calculator's keys are typed into the calculator, the
    // others (copying, moving the cursor) stay the display's.
    if (watched == m_display && event->type() == QEvent::KeyPress)
        return typeKey(static_cast<QKeyEvent *>(event));
    // Other events, and other watched objects, pass on unchanged.
    return QDialog::eventFilter(watched, event);
}

} // namespace tavrin
