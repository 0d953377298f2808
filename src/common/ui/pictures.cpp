#include "common/ui/pictures.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>

namespace tavrin {

namespace {

// An icon that reads its picture the first time it is drawn or measured: the menus are built at
// start, but their pictures are seen only when a menu opens, if ever.
class PictureOnFirstUse : public QIconEngine {
public:
    explicit PictureOnFirstUse(QString path) : m_path(std::move(path)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return loaded().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().availableSizes(mode, state);
    }
    bool isNull() override { return loaded().isNull(); }
    QString key() const override { return QStringLiteral("PictureOnFirstUse"); }
    QIconEngine *clone() const override { return new PictureOnFirstUse(*this); }

private:
    const QIcon &loaded()
    {
        if (!m_read) {
            m_icon = QIcon(m_path);
            m_read = true;
        }
        return m_icon;
    }

    QString m_path;
    QIcon m_icon;
    bool m_read = false;
};

} // namespace

QString picturePath(const char *name)
{
    return QStringLiteral(":/pictures/") + QString::fromLatin1(name);
}

QPixmap loadPicture(const char *name)
{
    // Not through QPixmap's file loading, which keeps every picture it loaded in the global pixmap
    // cache: the pictures of a window (the start-up splash, a dialog's background) go with it.
    return QPixmap::fromImage(QImage(picturePath(name)));
}

QIcon loadGlyph(const char *name)
{
    return QIcon(new PictureOnFirstUse(picturePath(name)));
}

} // namespace tavrin
