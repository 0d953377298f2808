/*
 * Builds the floating month-calendar panel and handles its dragging and keyboard hand-off. The
 * constructor puts a QCalendarWidget inside a navy frame whose layout margins form a border that
 * the mouse can grab. It also installs the panel as event filter on the calendar's child widgets,
 * so eventFilter can turn Tab, Shift+Tab and Escape into signals and manage the day view's current
 * index on focus changes. A left press on the border starts a move, or a resize within kResizeGrip
 * of an edge. mouseMoveEvent then sets the geometry from the position and geometry saved at the
 * press until the left button is released.
 */
#include "desk/tools/calendarpanel.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTimer>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tavrin {

namespace {
// The resize code clamps each dragged edge against minimumWidth and minimumHeight, so the panel
// never shrinks below this.
constexpr QSize kMinimumSize(150, 150);
}

CalendarPanel::CalendarPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("panelcal"));
    setFrameShape(QFrame::NoFrame);
    // The Window role is auto-filled, so the margin area around the calendar shows the navy
    // colour.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 128)); // clNavy
    setPalette(palette);
    resize(kDesignSize);
    setMinimumSize(kMinimumSize);
    setMouseTracking(true);

    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    // Eight columns share the panel's 175 pixels inside the border: the weekday headings are the
    // locale's narrow names, which fit where the short ones ("Mon", "mié") were cut.
    MonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    MonthCalendar1->setGridVisible(false);
    MonthCalendar1->setAutoFillBackground(true);
    MonthCalendar1->setPalette(QPalette());
    MonthCalendar1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The calendar's local click position is mapped to global coordinates before being re-emitted,
    // so a receiver can pop a menu up there directly.
    connect(MonthCalendar1, &QWidget::customContextMenuRequested, this,
            [this](QPoint position) { Q_EMIT contextMenuRequested(MonthCalendar1->mapToGlobal(position)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
    layout->addWidget(MonthCalendar1);
    // Filtering the children catches keys and focus changes in the day view before the calendar
    // acts on them. Only children that exist at this point get the filter.
    for (QWidget *child : MonthCalendar1->findChildren<QWidget *>()) {
        if (!child->isWindow()) // the month menu keeps its keys
            child->installEventFilter(this);
    }
    // The day view keeps a current day only while it has the focus (see eventFilter), also when
    // the calendar sets one itself (a new month, a new date).
    if (auto *view = MonthCalendar1->findChild<QAbstractItemView *>(); view && view->selectionModel()) {
        QItemSelectionModel *selection = view->selectionModel();
        // NoUpdate clears only the current index; the selected date stays.
        const auto dropUnfocusedCurrent = [view, selection] {
            if (!view->hasFocus() && selection->currentIndex().isValid())
                selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        };
        // The clearing is deferred to the event loop, so it runs after the code that set the
        // current index has returned.
        connect(selection, &QItemSelectionModel::currentChanged, this,
                [this, dropUnfocusedCurrent] { QTimer::singleShot(0, this, dropUnfocusedCurrent); });
        // Run once now for any current index set while the calendar was built.
        dropUnfocusedCurrent();
    }
    hide();
}

bool CalendarPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *view = qobject_cast<QAbstractItemView *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked off, so keys from the numeric keypad count as unmodified.
        // Backtab is matched with any modifiers, because it arrives together with Shift.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Eating Tab keeps the calendar from moving the focus internally; the receiver of
        // leaveRequested decides where it goes.
        if (key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
            Q_EMIT leaveRequested(true);
            return true;
        }
        if (key->key() == Qt::Key_Backtab) {
            Q_EMIT leaveRequested(false);
            return true;
        }
        if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
            Q_EMIT closeRequested();
            return true;
        }
        return false;
    }
    // The day view marks its current day as focused to screen readers whether or not it has the
    // focus; without the focus it keeps no current day, so that only the focused control of the
    // active window reports the focus. The selected day is the current one again on its return.
    case QEvent::FocusOut:
        // Only the day view is touched; view is null for the other filtered children.
        if (view && view->selectionModel())
            view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return false;
    case QEvent::FocusIn:
        // The first selected index, i.e. the selected day, becomes current again. value(0) gives
        // an invalid index when nothing is selected, which leaves no current day.
        if (view && view->selectionModel() && !view->selectionModel()->currentIndex().isValid())
            view->selectionModel()->setCurrentIndex(view->selectionModel()->selectedIndexes().value(0),
                                                    QItemSelectionModel::NoUpdate);
        return false;
    default:
        return false;
    }
}

// Each edge within kResizeGrip counts, so a corner gives two edges. In a panel 205 wide, x 0..4 is
// the left edge and x 200..204 the right one.
Qt::Edges CalendarPanel::edgesAt(QPoint position) const
{
    Qt::Edges edges;
    if (position.x() < kResizeGrip)
        edges |= Qt::LeftEdge;
    if (position.x() >= width() - kResizeGrip)
        edges |= Qt::RightEdge;
    if (position.y() < kResizeGrip)
        edges |= Qt::TopEdge;
    if (position.y() >= height() - kResizeGrip)
        edges |= Qt::BottomEdge;
    return edges;
}

void CalendarPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_edges = edgesAt(event->position().toPoint());
    // Moves are computed from the press position and geometry saved here, so they do not add up
    // from one event to the next.
    m_drag = m_edges ? Drag::Resize : Drag::Move;
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressGeometry = geometry();
    raise();
    event->accept();
}

void CalendarPanel::mouseMoveEvent(QMouseEvent *event)
{
    // Without a drag, moving only picks the cursor: one diagonal for the top-left and bottom-right
    // corners, the other diagonal for the remaining corners, horizontal or vertical on the sides,
    // and the move cursor elsewhere. Mouse tracking makes these events arrive with no button
    // pressed.
    if (m_drag == Drag::None) {
        const Qt::Edges edges = edgesAt(event->position().toPoint());
        if ((edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge)))
            setCursor(edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)
                          ? Qt::SizeFDiagCursor
                          : Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            setCursor(Qt::SizeHorCursor);
        else if (edges)
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(Qt::SizeAllCursor);
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
    if (m_drag == Drag::Move) {
        move(m_pressGeometry.topLeft() + delta);
        return;
    }
    // Only the grabbed edges move, each clamped to keep the minimum size. With width 205 and
    // minimum 150, dragging the left edge 80 pixels right stops it at right − 149, which gives
    // width 150.
    QRect area = m_pressGeometry;
    if (m_edges & Qt::LeftEdge)
        area.setLeft(std::min(area.left() + delta.x(), area.right() - minimumWidth() + 1));
    if (m_edges & Qt::RightEdge)
        area.setRight(std::max(area.right() + delta.x(), area.left() + minimumWidth() - 1));
    if (m_edges & Qt::TopEdge)
        area.setTop(std::min(area.top() + delta.y(), area.bottom() - minimumHeight() + 1));
    if (m_edges & Qt::BottomEdge)
        area.setBottom(std::max(area.bottom() + delta.y(), area.top() + minimumHeight() - 1));
    setGeometry(area);
}

void CalendarPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Only the left button ends the drag, the same button that started it in mousePressEvent.
    if (event->button() == Qt::LeftButton)
        m_drag = Drag::None;
    QFrame::mouseReleaseEvent(event);
}

void CalendarPanel::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Sent after the base handler has run.
    Q_EMIT hidden();
}

} // namespace tavrin
