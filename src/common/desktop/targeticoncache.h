#pragma once

#include "common/desktop/icontheme.h"
#include "common/platform/filestamp.h"

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin {

// The icons of desk targets at one size, kept between drawings so that a desk is not looked up
// afresh each time it is drawn. A target's entry holds until the target changes: its kind (missing,
// file, folder, executable), inode, size or modification time. The icon itself is shared by lookup (the
// MIME type's icon names, the folder icon, a .desktop entry's icon file), so many targets of one
// type cost one icon. Both tables are bounded, and everything is dropped when the icon theme (its
// name, fallback, search paths or fallback search paths) differs from the one the icons were made
// with, or on clear(), which the window calls when the screen changes. The icon theme's data (its
// index.theme and icon-theme.cache files) is read at the first lookup after that and kept with the
// icons.
class TargetIconCache {
public:
    explicit TargetIconCache(QSize iconSize = QSize(32, 32), qsizetype capacity = 1024);

    // The icon of a target as a picture of the cache's size (in logical pixels, made at the device
    // pixel ratio); null when there is none (an empty path, or a theme that has none of the target's
    // icon names). Looks at the target's file every time.
    QPixmap pixmap(const QString &path);
    void clear();
    // The ratio of physical to logical pixels of the screen the icons are shown on: the theme is
    // asked for the icon at the physical size, so that it is drawn sharp. A change drops the icons.
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatio() const { return m_devicePixelRatio; }

    qsizetype targetCount() const { return m_targets.size(); }
    qsizetype iconCount() const { return m_icons.size(); }
    // How many lookups were made since the cache was made (the cost a hit saves).
    qsizetype lookupCount() const { return m_lookups; }

private:
    struct Target {
        FileStamp stamp;
        QPixmap pixmap;
    };
    void dropWhenThemeChanged();

    QSize m_iconSize;
    qreal m_devicePixelRatio = 1.0;
    qsizetype m_capacity;
    QHash<QString, Target> m_targets;
    QHash<QString, QPixmap> m_icons;
    IconThemeSettings m_themeSettings;
    std::unique_ptr<const IconTheme> m_iconTheme; // for m_themeSettings; made when first needed
    qsizetype m_lookups = 0;
};

} // namespace tavrin
