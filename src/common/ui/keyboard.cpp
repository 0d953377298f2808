/*
 * Carries out the keyboard rules with event filters parented to the widgets they watch, so each
 * filter goes with its widget. A confirming button carries a property and a ConfirmOnShow filter.
 * On each Show, that filter makes the button its dialog's default or, outside dialogs, reports it
 * to the window's ReturnAtWindow filter. The Tab order collects tab stops recursively, sorts their
 * window rectangles with readingOrder and chains them with setTabOrder.
 */
#include "common/ui/keyboard.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <numeric>

namespace tavrin {

namespace {

// Dynamic property marking a confirming button; isConfirmButton reads it, and setConfirmButton
// returns early when it is already set.
constexpr char kConfirmProperty[] = "tavrinConfirm";
// Tells nameButtonsFromToolTips which accessible names it wrote itself, so it may rewrite those
// but not names set elsewhere.
constexpr char kNamedFromTipProperty[] = "tavrinNamedFromTip";

// Controls whose children are their own parts: taken as one stop, never entered.
bool isWholeControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QAbstractSlider *>(widget) ||
           qobject_cast<const QTabBar *>(widget);
}

// Walks children() depth first: child windows are skipped with all they contain, and whole
// controls are added without being entered.
void collectTabStops(QWidget *parent, QList<QWidget *> &stops)
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow())
            continue;
        const bool takesTab = (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (isWholeControl(widget)) {
            if (takesTab)
                stops.append(widget);
            continue;
        }
        // A container that hands its focus on (a tab widget to its tab bar) is reached through
        // the control it hands it to.
        if (takesTab && !widget->focusProxy())
            stops.append(widget);
        collectTabStops(widget, stops);
    }
}

// Return at a window that is no dialog presses its confirming button, as a dialog's default
// button would be pressed. Keys reach the window only when the focused control left them.
class ReturnAtWindow : public QObject {
    Q_OBJECT
public:
    explicit ReturnAtWindow(QWidget *window) : QObject(window), m_window(window) {}

    void shown(QPushButton *button) { m_current = button; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Return with Shift, Ctrl or Alt passes through; only the keypad modifier is masked off,
        // so keypad Enter counts.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        // A focused button is pressed itself, as in a dialog.
        if (auto *focused = qobject_cast<QPushButton *>(m_window->focusWidget()); focused && focused->isEnabled()) {
            focused->click();
            return true;
        }
        // Prefers the button shown last while it still sits in this window, visible and enabled;
        // otherwise takes the first usable marked button that findChildren returns.
        QPushButton *target = usable(m_current) ? m_current.data() : nullptr;
        if (!target) {
            for (QPushButton *button : m_window->findChildren<QPushButton *>())
                if (isConfirmButton(button) && usable(button)) {
                    target = button;
                    break;
                }
        }
        if (!target)
            return false;
        target->click();
        return true;
    }

private:
    bool usable(const QPushButton *button) const
    {
        return button && button->window() == m_window && button->isVisible() && button->isEnabled();
    }

    QWidget *m_window;
    QPointer<QPushButton> m_current;
};

ReturnAtWindow *returnFilterOf(QWidget *window)
{
    if (auto *existing = window->findChild<ReturnAtWindow *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *filter = new ReturnAtWindow(window);
    window->installEventFilter(filter);
    return filter;
}

// Makes its button the default of its window each time the button is shown.
class ConfirmOnShow : public QObject {
public:
    explicit ConfirmOnShow(QPushButton *button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Show arrives each time the button becomes visible, e.g. when its page is made current,
        // so the default follows the page shown.
        if (watched == m_button && event->type() == QEvent::Show) {
            QWidget *window = m_button->window();
            if (qobject_cast<QDialog *>(window))
                m_button->setDefault(true);
            else if (window != m_button)
                returnFilterOf(window)->shown(m_button);
        }
        // The Show event is never consumed; a button that is a window itself gets no window
        // filter.
        return false;
    }

private:
    QPushButton *m_button;
};

// Runs an action on Return in its field and keeps the key from the window.
class ReturnInField : public QObject {
public:
    ReturnInField(QLineEdit *field, std::function<void()> action) : QObject(field), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        // Consuming the key keeps it from the window's default button and from its Return filter.
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void takeReturn(QLineEdit *field, std::function<void()> action)
{
    field->installEventFilter(new ReturnInField(field, std::move(action)));
}

std::vector<int> readingOrder(const std::vector<QRect> &rects)
{
    std::vector<int> byTop(rects.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) { return rects[a].top() < rects[b].top(); });

    std::vector<int> order;
    order.reserve(rects.size());
    auto rowBegin = byTop.begin();
    // Example: A (top 0, height 20, left 100), B (top 5, left 10), C (top 30, left 0). A's centre
    // is 10, so B joins A's row and C starts a new one, giving B, A, C, i.e. 1, 0, 2. Empty input
    // returns an empty order.
    while (rowBegin != byTop.end()) {
        const QRect &first = rects[*rowBegin];
        const int centre = first.top() + first.height() / 2;
        // A top equal to the centre still joins the row; since byTop is sorted, the first top past
        // the centre ends it.
        auto rowEnd = std::find_if(rowBegin + 1, byTop.end(), [&](int i) { return rects[i].top() > centre; });
        std::vector<int> row(rowBegin, rowEnd);
        std::stable_sort(row.begin(), row.end(), [&](int a, int b) { return rects[a].left() < rects[b].left(); });
        order.insert(order.end(), row.begin(), row.end());
        rowBegin = rowEnd;
    }
    return order;
}

QList<QWidget *> layoutTabOrder(QWidget *window)
{
    QList<QWidget *> stops;
    collectTabStops(window, stops);
    std::vector<QRect> places;
    places.reserve(stops.size());
    for (QWidget *stop : stops)
        places.emplace_back(stop->mapTo(window, QPoint(0, 0)), stop->size());
    QList<QWidget *> ordered;
    for (int index : readingOrder(places))
        ordered.append(stops[index]);
    return ordered;
}

void orderTabsByLayout(QWidget *window)
{
    // The scroll arrows of a tab bar that is too narrow for its tabs are no stop of the round:
    // the arrow keys on the tab bar reach every tab.
    for (QTabBar *tabBar : window->findChildren<QTabBar *>())
        for (QToolButton *arrow : tabBar->findChildren<QToolButton *>())
            arrow->setFocusPolicy(Qt::NoFocus);
    // Built after the arrows lost their focus, so collectTabStops no longer counts them.
    const QList<QWidget *> order = layoutTabOrder(window);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void setConfirmButton(QPushButton *button)
{
    // The mark makes a repeated call return at once instead of installing a second ConfirmOnShow
    // filter.
    if (isConfirmButton(button))
        return;
    button->setProperty(kConfirmProperty, true);
    button->installEventFilter(new ConfirmOnShow(button));
    // A window that is no dialog gets its Return filter now, before the button's first Show.
    if (!qobject_cast<QDialog *>(button->window()))
        returnFilterOf(button->window());
    // A visible button has missed its Show; outside dialogs the filter's search for marked buttons
    // finds it.
    if (button->isVisible() && qobject_cast<QDialog *>(button->window()))
        button->setDefault(true);
}

bool isConfirmButton(const QPushButton *button)
{
    return button && button->property(kConfirmProperty).toBool();
}

void nameButtonsFromToolTips(QWidget *window)
{
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->text().isEmpty() || button->toolTip().isEmpty())
            continue;
        // A name written here earlier is rewritten from the current tip, so a run after
        // translation follows the new tip.
        if (!button->accessibleName().isEmpty() && !button->property(kNamedFromTipProperty).toBool())
            continue;
        button->setAccessibleName(button->toolTip());
        button->setProperty(kNamedFromTipProperty, true);
    }
}

} // namespace tavrin

#include "keyboard.moc"
