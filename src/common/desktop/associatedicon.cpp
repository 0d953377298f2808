#include "common/desktop/associatedicon.h"

#include "common/desktop/desktopentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace tavrin {

namespace {

// The Icon entry of a launcher file. Names written with a picture extension, which the freedesktop
// desktop entry format leaves out, are looked up without it.
QString desktopEntryIcon(const QString &path)
{
    const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
    if (!entry)
        return {};
    QString icon = entry->value(QStringLiteral("Icon")).trimmed();
    if (!QDir::isAbsolutePath(icon)) {
        for (const char *extension : {".png", ".svg", ".xpm"})
            if (icon.endsWith(QLatin1String(extension)))
                icon.chop(4);
    }
    return icon;
}

// Qt's own theme lookup, for themes that are no folder of files.
QIcon themeIcon(const QStringList &names)
{
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    return {};
}

} // namespace

QString IconLookup::key() const
{
    return file.isEmpty() ? themeNames.join(QLatin1Char('\n')) : QStringLiteral("file:") + file;
}

IconLookup associatedIconLookup(const QString &path, const QFileInfo &info)
{
    if (path.isEmpty())
        return {};
    if (info.isDir())
        return {{}, {QStringLiteral("folder")}};

    QStringList names;
    if (path.endsWith(QLatin1String(".desktop")) && info.isFile()) {
        const QString icon = desktopEntryIcon(path);
        if (QDir::isAbsolutePath(icon) && QFileInfo::exists(icon))
            return {icon, {}};
        names << icon; // a theme name, tried before the MIME type's icons
    }

    const QMimeDatabase mimes;
    const QMimeType type = info.isFile() ? mimes.mimeTypeForFile(info)
                                         : mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    names << type.iconName() << type.genericIconName();
    if (info.isFile() && info.isExecutable())
        names << QStringLiteral("application-x-executable");
    names << QStringLiteral("text-x-generic");
    names.removeAll(QString());
    return {{}, names};
}

IconThemeSettings currentIconThemeSettings()
{
    return {QIcon::themeName(), QIcon::themeSearchPaths(), QIcon::fallbackThemeName(),
            QIcon::fallbackSearchPaths()};
}

QIcon lookupIcon(const IconLookup &lookup, const IconTheme &theme, int size)
{
    if (!lookup.file.isEmpty())
        return QIcon(lookup.file);
    if (!theme.hasThemeFolder())
        return themeIcon(lookup.themeNames);
    const QString file = theme.iconPath(lookup.themeNames, size);
    return file.isEmpty() ? QIcon() : QIcon(file);
}

QIcon associatedIcon(const QString &path, int size)
{
    const IconTheme theme(currentIconThemeSettings());
    return lookupIcon(associatedIconLookup(path, QFileInfo(path)), theme, size);
}

void ensureIconTheme()
{
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != QLatin1String("hicolor"))
        return;
    // Platforms without a desktop theme (offscreen, bare X) search only Qt's resources: add the
    // icon folders of the system's data folders.
    QStringList searchPaths = QIcon::themeSearchPaths();
    for (const QString &folder : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!searchPaths.contains(folder))
            searchPaths << folder;
    QIcon::setThemeSearchPaths(searchPaths);
    for (const QString &folder : QIcon::themeSearchPaths()) {
        if (QFileInfo::exists(folder + QStringLiteral("/Adwaita/index.theme"))) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
            return;
        }
    }
}

} // namespace tavrin
