/*
 * Paints a stored pixmap scaled over the widget's whole rectangle, ignoring its aspect ratio;
 * setPicture stores a new one and schedules a repaint.
 */
#include "common/ui/picturearea.h"

#include <QPainter>

namespace tavrin {

PictureArea::PictureArea(QWidget *parent, const QPixmap &picture) : QWidget(parent), m_picture(picture) {}

void PictureArea::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void PictureArea::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}

} // namespace tavrin
