/*
 * Provides the frameless dialog base. The constructor sizes the window to the client size plus the
 * border on each side, places the picture client area inside it and filters that area's events, so
 * a left press in its top strip drags the window through dragFromClientArea(). Each show gives
 * every button the hand cursor and renews the tab order and button names. F1 opens the context
 * that helpContext() picks.
 */
#include "common/ui/borderlessdialog.h"

#include "common/ui/helpbutton.h"
#include "common/ui/helpservice.h"
#include "common/ui/keyboard.h"
#include "common/ui/picturearea.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace tavrin {

BorderlessDialog::BorderlessDialog(QWidget *parent, QSize clientSize, int borderWidth,
                                   const QString &backgroundPicture, HelpService *help)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_clientArea(
          new PictureArea(this, backgroundPicture.isEmpty() ? QPixmap() : QPixmap(backgroundPicture))),
      m_borderWidth(borderWidth), m_help(help)
{
    // A 400x300 client with a border of 4 gives a 408x308 window with the area at (4,4), so only
    // the border shows the black of paintEvent.
    setFixedSize(clientSize + QSize(2 * borderWidth, 2 * borderWidth));
    m_clientArea->setGeometry(borderWidth, borderWidth, clientSize.width(), clientSize.height());
    // Without this filter the drag strip would not react.
    m_clientArea->installEventFilter(this);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    // Needs the fixed size set above, as the centring uses size().
    centreOnScreen();
}

QPushButton *makeDialogButton(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setAutoDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

HelpButton *BorderlessDialog::addHelpButton(QWidget *parent, const QString &objectName, QPoint pos,
                                            int context)
{
    auto *button = new HelpButton(parent, m_help, context);
    button->setObjectName(objectName);
    button->move(pos);
    return button;
}

void BorderlessDialog::centreOnScreen()
{
    // A dialog with an owner centres on the owner's screen; the others on the primary screen, the
    // one the desk window covers.
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), size());
    // The available geometry leaves out panels; a 408-wide dialog on a 1920-wide area starting at
    // 0 goes to x=756.
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void BorderlessDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void BorderlessDialog::showEvent(QShowEvent *event)
{
    // Buttons added by the windows after construction get the hand cursor too.
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->setCursor(Qt::PointingHandCursor);
    orderTabsByLayout(this);
    nameButtonsFromToolTips(this);
    QDialog::showEvent(event);
}

int BorderlessDialog::helpContext() const
{
    // An explicit context wins; otherwise the first help button found that belongs to this window
    // and is visible in it.
    if (m_helpContext > 0)
        return m_helpContext;
    for (const HelpButton *button : findChildren<HelpButton *>())
        if (button->window() == this && button->isVisibleTo(this))
            return button->context();
    return 0;
}

void BorderlessDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (const int context = helpContext(); context > 0 && m_help)
            m_help->showHelpContext(context);
        // Accepted even without a context, so F1 never reaches QDialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool BorderlessDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_clientArea && dragFromClientArea(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Presses that no control took arrive here, also from controls lying in the strip.
bool BorderlessDialog::dragFromClientArea(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // With the strip height of 30, a press at y=29 drags and one at y=30 goes on to the area.
        if (mouse->button() != Qt::LeftButton || mouse->position().y() >= kDragStripHeight)
            return false;
        // The window manager moves the window when it can; otherwise we follow the mouse.
        QWindow *handle = windowHandle();
        // When the window manager takes the move, m_dragging stays false and the moves below are
        // ignored.
        if (handle && handle->startSystemMove())
            return true;
        m_dragging = true;
        // A press at global (500,300) on a window at (450,280) stores (50,20), keeping the grabbed
        // point under the cursor.
        m_dragOffset = mouse->globalPosition().toPoint() - pos();
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

} // namespace tavrin
