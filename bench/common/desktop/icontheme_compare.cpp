// Compares our theme lookup with Qt's theme loader on the installed themes: for every icon name
// found in the folders of the themes searched (or the names given as arguments), the 32 px picture
// of the file we pick against the 32 px picture of QIcon::fromTheme. With --mime, the name lists
// of all MIME types the system knows instead (the type's icon, its generic icon, "text-x-generic",
// the first one found), as the desk looks up its targets. Prints each difference and a count;
// exits with 1 when any picture differs.
//
//   icontheme_compare [--size N] [--mime | name...]

#include "common/desktop/associatedicon.h"
#include "common/desktop/icontheme.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QSet>
#include <QTextStream>

#include <algorithm>

using namespace tavrin;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ensureIconTheme();
    QTextStream out(stdout);

    QStringList arguments = QCoreApplication::arguments().mid(1);
    int size = 32;
    if (arguments.size() >= 2 && arguments.front() == QLatin1String("--size")) {
        size = arguments.at(1).toInt();
        arguments = arguments.mid(2);
    }
    const IconTheme theme(currentIconThemeSettings());
    out << "themes: " << theme.themeNames().join(QLatin1String(", ")) << Qt::endl;

    QList<QStringList> lookups;
    QStringList names = arguments;
    if (names == QStringList{QStringLiteral("--mime")}) {
        names.clear();
        for (const QMimeType &type : QMimeDatabase().allMimeTypes())
            lookups << QStringList{type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic")};
    } else if (names.isEmpty()) {
        QSet<QString> found;
        for (const QString &path : QIcon::themeSearchPaths())
            for (const QString &name : theme.themeNames()) {
                QDirIterator it(path + QLatin1Char('/') + name, QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QFileInfo file(it.next());
                    const QString suffix = file.suffix();
                    if (suffix == QLatin1String("png") || suffix == QLatin1String("svg") ||
                        suffix == QLatin1String("xpm"))
                        found.insert(file.completeBaseName());
                }
            }
        names = QStringList(found.cbegin(), found.cend());
        std::sort(names.begin(), names.end());
    }

    for (const QString &name : names)
        lookups << QStringList{name};

    int differ = 0;
    for (const QStringList &lookup : lookups) {
        const QString name = lookup.join(QLatin1Char(','));
        const QString file = theme.iconPath(lookup, size);
        QIcon qt;
        for (const QString &one : lookup)
            if (!(qt = QIcon::fromTheme(one)).isNull())
                break;
        const QImage ours = file.isEmpty()
                                ? QImage()
                                : QIcon(file).pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage theirs =
            qt.isNull() ? QImage() : qt.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (ours != theirs) {
            ++differ;
            out << "differs: " << name << " ours " << (file.isEmpty() ? QStringLiteral("(none)") : file)
                << ' ' << ours.width() << 'x' << ours.height() << ", Qt's "
                << (qt.isNull() ? QStringLiteral("(none)") : QString()) << theirs.width() << 'x'
                << theirs.height() << Qt::endl;
        }
    }
    out << lookups.size() << " lookups, " << differ << " differ" << Qt::endl;
    return differ ? 1 : 0;
}
