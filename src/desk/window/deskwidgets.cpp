#include "desk/window/deskwidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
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
    // The stretched copies stay: every drawing of a desk clears the picture first and then hands
    // over the same one again (stretchedFor makes them anew for another picture).
    m_picture = QImage();
    update();
}

void BackgroundPicture::setStretch(bool stretch)
{
    if (stretch != m_stretch)
        m_stretched.clear();
    m_stretch = stretch;
    update();
}

void BackgroundPicture::setAreas(const QList<QRect> &areas)
{
    if (areas != m_areas)
        m_stretched.clear();
    m_areas = areas;
    update();
}

void BackgroundPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (m_areas.isEmpty()) {
        paintArea(painter, rect(), 0);
        return;
    }
    for (qsizetype i = 0; i < m_areas.size(); ++i)
        paintArea(painter, m_areas.at(i), i);
}

void BackgroundPicture::paintArea(QPainter &painter, const QRect &area, qsizetype index)
{
    if (!m_stretch) {
        const QPoint topLeft(area.left() + (area.width() - m_picture.width()) / 2,
                             area.top() + (area.height() - m_picture.height()) / 2);
        // A centred picture larger than its monitor stays on that monitor.
        painter.save();
        painter.setClipRect(area);
        painter.drawImage(topLeft, m_picture);
        painter.restore();
        return;
    }
    // A picture made at the area's size (as the desk makes it for the primary monitor where that
    // is not larger than the decoded picture) is copied as it is; for another area a copy
    // stretched once to its size is.
    const QSize deviceSize = (QSizeF(area.size()) * devicePixelRatioF()).toSize();
    if (m_picture.size() == deviceSize || deviceSize.isEmpty()) {
        painter.drawImage(area, m_picture);
        return;
    }
    painter.drawImage(area, stretchedFor(index, deviceSize));
}

const QImage &BackgroundPicture::stretchedFor(qsizetype index, QSize deviceSize)
{
    if (m_picture.cacheKey() != m_stretchedFrom) {
        m_stretched.clear();
        m_stretchedFrom = m_picture.cacheKey();
    }
    if (m_stretched.size() <= index)
        m_stretched.resize(index + 1);
    QImage &copy = m_stretched[index];
    if (copy.size() != deviceSize)
        copy = m_picture.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return copy;
}

void BackgroundPicture::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

namespace {

// A desk icon as a screen reader sees it: a push button with the icon's accessible name and
// description, whose press launches the shortcut and whose menu action opens its icon menu.
class DeskIconAccessible : public QAccessibleWidget {
public:
    explicit DeskIconAccessible(DeskIcon *icon) : QAccessibleWidget(icon, QAccessible::Button) {}

    QStringList actionNames() const override
    {
        return {pressAction(), showMenuAction(), setFocusAction()};
    }
    void doAction(const QString &action) override
    {
        auto *icon = static_cast<DeskIcon *>(widget());
        if (action == pressAction()) {
            icon->activate();
        } else if (action == showMenuAction()) {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, icon->rect().center(),
                                      icon->mapToGlobal(icon->rect().center()));
            icon->setFocus(Qt::OtherFocusReason);
            QCoreApplication::sendEvent(icon, &request);
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

QAccessibleInterface *deskIconAccessible(const QString &, QObject *object)
{
    if (auto *icon = qobject_cast<DeskIcon *>(object))
        return new DeskIconAccessible(icon);
    return nullptr;
}

} // namespace

DeskIcon::DeskIcon(int slot, QWidget *parent) : QWidget(parent), m_slot(slot)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(deskIconAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFocusPolicy(Qt::ClickFocus); // the desk moves the focus by keys itself, in reading order
    setFixedSize(kIconSide, kIconSide);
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
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawPixmap(0, 0, m_picture);
    if (hasFocus()) {
        // White dashes over a black line: one of the two shows on any colour.
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(frame);
    }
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
