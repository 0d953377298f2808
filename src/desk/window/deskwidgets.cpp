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
    picture_ = picture;
    update();
}

void BackgroundPicture::clearPicture()
{
    picture_ = QImage();
    update();
}

void BackgroundPicture::setStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void BackgroundPicture::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    if (stretch_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture_);
    } else {
        const QPoint topLeft((width() - picture_.width()) / 2, (height() - picture_.height()) / 2);
        painter.drawImage(topLeft, picture_);
    }
}

void BackgroundPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

DeskIcon::DeskIcon(int slot, QWidget *parent) : QWidget(parent), slot_(slot)
{
    setFixedSize(kSide, kSide);
    setMouseTracking(true); // moves without a button set the hovered slot
    setAttribute(Qt::WA_TranslucentBackground);
}

void DeskIcon::setPicture(const QPixmap &picture)
{
    picture_ = picture;
    update();
}

void DeskIcon::clearPicture()
{
    picture_ = QPixmap();
    update();
}

void DeskIcon::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void DeskIcon::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(slot_, event->position().toPoint(), event->buttons());
}

void DeskIcon::mouseReleaseEvent(QMouseEvent *)
{
    Q_EMIT mouseReleased(slot_);
}

void DeskIcon::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(slot_);
}

DeskCaption::DeskCaption(int slot, QSize size, QWidget *parent) : QLabel(parent), slot_(slot)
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
        Q_EMIT doubleClicked(slot_);
}

} // namespace tavrin
