#pragma once

#include "desk/layout/deskgeometry.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace tavrin {

// The background picture of the desk: centred at its own size, or stretched over the whole widget.
class BackgroundPicture : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundPicture(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    void clearPicture();
    bool hasPicture() const { return !m_picture.isNull(); }
    void setStretch(bool stretch);
    bool stretch() const { return m_stretch; }
    // The rectangles (one per monitor, in the widget's coordinates) in each of which the picture
    // is drawn by the desk's rule, centred or stretched to that rectangle; none: the whole widget.
    void setAreas(const QList<QRect> &areas);
    const QList<QRect> &areas() const { return m_areas; }

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void paintArea(QPainter &painter, const QRect &area, qsizetype index);
    // The picture stretched to `deviceSize` for area `index`: the copy kept for that area, made
    // anew where it has another size.
    const QImage &stretchedFor(qsizetype index, QSize deviceSize);

    QImage m_picture;
    bool m_stretch = true;
    QList<QRect> m_areas;
    // A copy of the picture stretched to each area whose size (in device pixels) differs from the
    // picture's, so that every frame draws plain copies on every monitor (the desk makes the
    // picture itself at the primary monitor's size, where that makes it smaller). Made from the
    // picture whose cache key is m_stretchedFrom; dropped when another picture is painted, or the
    // mode or the areas change.
    QList<QImage> m_stretched;
    qint64 m_stretchedFrom = 0;
};

// The icon of one slot: a kIconSide square box showing the target's icon at its top-left corner. It reports
// mouse presses, moves and releases (with the position in its own coordinates) and double-clicks to
// the desk. It takes the focus by a click or from the desk's keyboard handling and then draws a
// frame of black and white dashes that shows on any background. For screen readers it is a push
// button named by its caption, described by its target (set by the desk), whose press launches it.
class DeskIcon : public QWidget {
    Q_OBJECT
public:
    DeskIcon(int slot, QWidget *parent = nullptr);
    int slot() const { return m_slot; }
    // Launches the shortcut as a double-click does.
    void activate() { Q_EMIT doubleClicked(m_slot); }
    void setPicture(const QPixmap &picture);
    void clearPicture();
    bool hasPicture() const { return !m_picture.isNull(); }

Q_SIGNALS:
    void mousePressed(int slot, QPoint position, Qt::MouseButton button);
    void mouseMoved(int slot, QPoint position, Qt::MouseButtons buttons);
    void mouseReleased(int slot, Qt::MouseButton button);
    void doubleClicked(int slot);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_slot;
    QPixmap m_picture;
};

// The caption of one slot: centred text wrapped at word boundaries inside a fixed box, lines that do
// not fit are cut off; transparent, in the desk window's font and caption colour.
class DeskCaption : public QLabel {
    Q_OBJECT
public:
    DeskCaption(int slot, QSize size, QWidget *parent = nullptr);
    int slot() const { return m_slot; }

Q_SIGNALS:
    void doubleClicked(int slot);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_slot;
};

} // namespace tavrin
