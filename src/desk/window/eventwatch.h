#pragma once

#include <QObject>

#include <functional>

class QEvent;

namespace tavrin {

// Hands every event of one watched object to a function, before the object sees it (the events
// go on to the object as well). One watch per job, so that no event filter has to sort its events
// by their source. The watch ends with its parent; deleting it earlier ends it too.
class EventWatch : public QObject {
public:
    EventWatch(QObject *watched, QObject *parent, std::function<void(QEvent *)> onEvent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_watched;
    std::function<void(QEvent *)> m_onEvent;
};

} // namespace tavrin
