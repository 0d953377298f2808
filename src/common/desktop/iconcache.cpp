/*
 * Caches, per target path, the pixmap of that target's associated icon at one size. It also caches
 * the pixmaps themselves per lookup key, so targets with the same lookup share one pixmap. pixmap
 * first drops everything when Qt's theme settings have changed, and a target's entry counts only
 * while the file stamp recorded with it still matches.
 */
#include "common/desktop/iconcache.h"

#include "common/desktop/associatedicon.h"

#include <QFileInfo>
#include <QIcon>

namespace tavrin {

IconCache::IconCache(QSize iconSize, qsizetype capacity) : m_iconSize(iconSize), m_capacity(capacity) {}

void IconCache::clear()
{
    m_targets.clear();
    m_icons.clear();
}

void IconCache::dropWhenThemeChanged()
{
    const QString theme = QIcon::themeName();
    const QString fallback = QIcon::fallbackThemeName();
    const QStringList searchPaths = QIcon::themeSearchPaths();
    if (theme == m_theme && fallback == m_fallbackTheme && searchPaths == m_searchPaths)
        return;
    clear();
    m_theme = theme;
    m_fallbackTheme = fallback;
    m_searchPaths = searchPaths;
}

QPixmap IconCache::pixmap(const QString &path)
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
        // The bound is kept by emptying the whole table rather than by evicting single entries.
        if (m_icons.size() >= m_capacity)
            m_icons.clear();
        const QIcon found = lookupIcon(lookup);
        icon = m_icons.insert(key, found.isNull() ? QPixmap() : found.pixmap(m_iconSize));
    }
    // Replacing a stale entry for a known path does not grow the table, so only a new path can
    // clear it.
    if (m_targets.size() >= m_capacity && known == m_targets.cend())
        m_targets.clear();
    m_targets.insert(path, Target{stamp, *icon});
    return *icon;
}

} // namespace tavrin
