#pragma once

#include <QLabel>

namespace tavrin {

// A label (text or picture) that reports a left click; the logo and the version line of the
// settings window.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace tavrin
