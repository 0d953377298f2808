/*
 * Runs a callback on every event of one watched object through an event filter, then lets the
 * event through.
 */
#include "desk/window/eventwatch.h"

namespace tavrin {

EventWatch::EventWatch(QObject *watched, QObject *parent, std::function<void(QEvent *)> onEvent)
    : QObject(parent), m_watched(watched), m_onEvent(std::move(onEvent))
{
    watched->installEventFilter(this);
}

bool EventWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched)
        m_onEvent(event);
    return QObject::eventFilter(watched, event);
}

} // namespace tavrin
