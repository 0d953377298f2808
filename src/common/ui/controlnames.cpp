#include "common/ui/controlnames.h"

#include "common/ui/accelerators.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tavrin {

namespace {

// The widget whose text names a control (nameAfter; a widget of the same window, which lives as
// long as the control), and the name last given from it.
constexpr char kNameSourceProperty[] = "tavrinNameSource";
constexpr char kGivenNameProperty[] = "tavrinGivenName";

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
    const QString name = nameFromText(text);
    // A name the program gave in another way stays.
    const QString current = control->accessibleName();
    if (!current.isEmpty() && current != control->property(kGivenNameProperty).toString())
        return;
    control->setProperty(kGivenNameProperty, name);
    if (current != name)
        control->setAccessibleName(name);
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
