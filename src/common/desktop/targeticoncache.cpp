/*
 * Keeps two bounded hashes: one maps a target path to its file stamp and pixmap, the other maps a
 * lookup key to the pixmap that all targets of that key share. pixmap() first drops everything
 * when the theme settings changed. It then returns the stored pixmap while the stamp matches, and
 * otherwise resolves the key and reuses or renders its icon. clear() also releases the theme,
 * which is rebuilt at the next lookup.
 */
#include "common/desktop/targeticoncache.h"

#include "common/desktop/associatedicon.h"

#include <QFileInfo>
#include <QIcon>
#include <QtMath>

#include <algorithm>

namespace tavrin {

TargetIconCache::TargetIconCache(QSize iconSize, qsizetype capacity)
    : m_iconSize(iconSize), m_capacity(capacity)
{
}

void TargetIconCache::clear()
{
    m_targets.clear();
    m_icons.clear();
    m_iconTheme.reset(); // read anew at the next lookup, with any theme installed or updated since
}

void TargetIconCache::setDevicePixelRatio(qreal ratio)
{
    // A ratio of zero or less is ignored. Only a real change clears, because the stored pixmaps
    // were made at the old ratio.
    if (ratio <= 0 || qFuzzyCompare(ratio, m_devicePixelRatio))
        return;
    clear();
    m_devicePixelRatio = ratio;
}

void TargetIconCache::dropWhenThemeChanged()
{
    // Read on every pixmap() call, so a changed theme is seen at the next drawing.
    IconThemeSettings settings = currentIconThemeSettings();
    if (settings == m_themeSettings)
        return;
    clear();
    m_themeSettings = std::move(settings);
}

QPixmap TargetIconCache::pixmap(const QString &path)
{
    if (path.isEmpty())
        return {};
    dropWhenThemeChanged();

    const FileStamp stamp = fileStamp(path);
    const auto known = m_targets.constFind(path);
    if (known != m_targets.cend() && known->stamp == stamp)
        return known->pixmap;

    ++m_lookups;
    const IconLookup lookup = associatedIconLookup(path, QFileInfo(path));
    const QString key = lookup.key();
    auto icon = m_icons.constFind(key);
    if (icon == m_icons.cend()) {
        // A full table is emptied as a whole rather than losing one entry: with capacity 1024, the
        // 1025th key clears all.
        if (m_icons.size() >= m_capacity)
            m_icons.clear();
        if (!m_iconTheme)
            m_iconTheme = std::make_unique<const IconTheme>(m_themeSettings);
        // A 32×32 icon at ratio 1.5 asks the theme for 48 pixels.
        const int physicalSide =
            qCeil(std::max(m_iconSize.width(), m_iconSize.height()) * m_devicePixelRatio);
        const QIcon found = lookupIcon(lookup, *m_iconTheme, physicalSide);
        // A missing icon is kept as a null pixmap, so the same key is not looked up again.
        icon = m_icons.insert(key, found.isNull() ? QPixmap() : found.pixmap(m_iconSize, m_devicePixelRatio));
    }
    // Replacing a known path does not grow the table, so it never triggers the clearing.
    if (m_targets.size() >= m_capacity && known == m_targets.cend())
        m_targets.clear();
    m_targets.insert(path, Target{stamp, *icon});
    return *icon;
}

} // namespace tavrin
