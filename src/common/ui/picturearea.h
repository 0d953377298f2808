#pragma once

#include <QPixmap>
#include <QWidget>

namespace tavrin {

// A plain area with a picture stretched over it, for client areas, wizard pages and panels.
// Without a picture it paints nothing, so its parent shows through.
class PictureArea : public QWidget {
    Q_OBJECT
public:
    explicit PictureArea(QWidget *parent = nullptr, const QPixmap &picture = QPixmap());

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace tavrin
