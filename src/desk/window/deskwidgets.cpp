#include "desk/window/deskwidgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavrin {

BackgroundPicture::BackgroundPicture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground); // the window's colour shows where there is no picture
}

void BackgroundPicture::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void BackgroundPicture::clearPicture()
{
    m_picture = QImage();
    update();
}

void BackgroundPicture::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void BackgroundPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (!m_stretch) {
        const QPoint topLeft((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
        painter.drawImage(topLeft, m_picture);
        return;
    }
    // A picture made at the widget's size (as the desk makes it where that is not larger than
    // the decoded picture) is copied as it is; another is stretched while it is painted.
    if (m_picture.size() != size() * devicePixelRatioF())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
}

void BackgroundPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

DeskIcon::DeskIcon(int slot, QWidget *parent) : QWidget(parent), m_slot(slot)
{
    setFixedSize(kSide, kSide);
    setMouseTracking(true); // moves without a button set the hovered slot
    setAttribute(Qt::WA_TranslucentBackground);
}

void DeskIcon::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void DeskIcon::clearPicture()
{
    m_picture = QPixmap();
    update();
}

void DeskIcon::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void DeskIcon::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePressed(m_slot, event->position().toPoint(), event->button());
}

void DeskIcon::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(m_slot, event->position().toPoint(), event->buttons());
}

void DeskIcon::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(m_slot, event->button());
}

void DeskIcon::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(m_slot);
}

DeskCaption::DeskCaption(int slot, QSize size, QWidget *parent) : QLabel(parent), m_slot(slot)
{
    setFixedSize(size);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setContextMenuPolicy(Qt::PreventContextMenu); // a right-click on a caption opens no menu at all
}

void DeskCaption::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(m_slot);
}

} // namespace tavrin
