#include "common/ui/controlnames.h"

#include "common/ui/accelerators.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tavrin {

namespace {

// The widget whose text names a control (nameAfter; a widget of the same window, which lives as
// long as the control), and the name last given from it.
constexpr char kNameSourceProperty[] = "tavrinNameSource";
constexpr char kGivenNameProperty[] = "tavrinGivenName";

// A combo box for screen readers. Qt's own names a combo box after its current value on Linux,
// where the label should name it; this one takes its accessible name where it has one (else the
// value, as Qt does) and offers the value, the list's opening and the focus.
class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return box()->accessibleName().isEmpty() ? box()->currentText() : box()->accessibleName();
        case QAccessible::Value:
            return box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = box()->isEditable();
        state.expandable = true;
        return state;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
        else if (action == setFocusAction())
            box()->setFocus(Qt::OtherFocusReason);
    }
};

QAccessibleInterface *namedComboBoxAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox"))
        if (auto *box = qobject_cast<QComboBox *>(object))
            return new NamedComboBoxAccessible(box);
    return nullptr;
}

void installComboBoxNames()
{
    static const bool installed = [] {
        QAccessible::installFactory(namedComboBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

QString textOf(const QWidget *source)
{
    if (const auto *label = qobject_cast<const QLabel *>(source))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(source))
        return button->text();
    return {};
}

void giveName(QWidget *control, const QString &text)
{
    installComboBoxNames();
    const QString name = nameFromText(text);
    // A name the program gave in another way stays.
    const QString current = control->accessibleName();
    if (!current.isEmpty() && current != control->property(kGivenNameProperty).toString())
        return;
    control->setProperty(kGivenNameProperty, name);
    if (current != name)
        control->setAccessibleName(name);
    // The text field of an editable combo box is read by itself: it takes the same name.
    if (auto *box = qobject_cast<QComboBox *>(control); box && box->lineEdit())
        giveName(box->lineEdit(), text);
}

} // namespace

QString nameFromText(const QString &text)
{
    QString name = withoutAccelerator(text);
    name.replace(QStringLiteral("*|*"), QStringLiteral(" "));
    name.replace(QLatin1Char('\r'), QLatin1Char(' '));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return name.simplified();
}

void nameAfter(QWidget *control, QWidget *source)
{
    control->setProperty(kNameSourceProperty, QVariant::fromValue<QObject *>(source));
    giveName(control, textOf(source));
}

void renewControlNames(QWidget *window)
{
    if (!window)
        return;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (QWidget *buddy = label->buddy(); buddy && buddy->window() == window)
            giveName(buddy, label->text());
    }
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const QVariant source = control->property(kNameSourceProperty);
        if (!source.isValid())
            continue;
        if (const auto *widget = qobject_cast<QWidget *>(source.value<QObject *>()))
            giveName(control, textOf(widget));
    }
}

ControlNameKeeper::ControlNameKeeper(QObject *parent) : QObject(parent)
{
    installComboBoxNames();
}

bool ControlNameKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::LanguageChange) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow()) {
        // Both events come before the window's own handlers, which set its captions: the names
        // follow after them.
        QTimer::singleShot(0, this, [window = QPointer<QWidget>(static_cast<QWidget *>(watched))] {
            renewControlNames(window);
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
