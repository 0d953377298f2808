/*
 * A label that shows a pointing-hand cursor and reports left clicks through its clicked signal.
 */
#include "desk/desks/clicklabel.h"

#include <QMouseEvent>

namespace tavrin {

ClickLabel::ClickLabel(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A release after dragging outside the label counts as no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace tavrin
