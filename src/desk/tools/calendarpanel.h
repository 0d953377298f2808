#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>

class QCalendarWidget;

namespace tavrin {

// The calendar panel `panelcal` on the desk window: a month calendar with week numbers inside a
// flat navy border 15 pixels wide. Dragging the border moves the panel; dragging within a few
// pixels of its outer edge resizes it. A right click on the calendar asks for its menu. With the
// keyboard, Tab and Shift+Tab leave the calendar and Escape asks to close the panel; the day that
// has the keyboard focus reports it to screen readers only while the calendar has the focus.
class CalendarPanel : public QFrame {
    Q_OBJECT
public:
    explicit CalendarPanel(QWidget *parent);

    QCalendarWidget *MonthCalendar1 = nullptr;

    static constexpr int kBorderWidth = 15;
    static constexpr QSize kDesignSize{205, 195};
    // How close to the outer edge a press resizes instead of moving.
    static constexpr int kResizeGrip = 5;

Q_SIGNALS:
    // A right click on the calendar at a global position.
    void contextMenuRequested(QPoint globalPosition);
    // Tab (next) or Shift+Tab in the calendar: the focus goes on to the desk.
    void leaveRequested(bool next);
    // Escape in the calendar.
    void closeRequested();
    // The panel went out of view (closed, or its desk window hidden).
    void hidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Drag
    {
        None,
        Move,
        Resize
    };
    Qt::Edges edgesAt(QPoint position) const;

    Drag m_drag = Drag::None;
    Qt::Edges m_edges;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};

} // namespace tavrin
