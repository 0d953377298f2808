/*
 * Maps a language code to a help folder and finds a context's HTML page under the program's help
 * folder, falling back to German.
 */
#include "desk/tools/helppages.h"

#include <QDir>
#include <QFileInfo>

namespace tavrin {

QString helpLanguageFolder(const QString &languageCode)
{
    if (languageCode == u"EN")
        return QStringLiteral("en");
    if (languageCode == u"SP")
        return QStringLiteral("es");
    return QStringLiteral("de");
}

QString helpPagePath(const QString &programDir, const QString &languageCode, int context)
{
    const QDir help(QDir(programDir).filePath(QStringLiteral("help")));
    const QString page = QStringLiteral("%1.html").arg(context);
    // For "SP" and context 900: help/es/900.html, then help/de/900.html. German codes check the
    // same path twice.
    for (const QString &folder : {helpLanguageFolder(languageCode), QStringLiteral("de")}) {
        const QString path = help.filePath(folder + u'/' + page);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

} // namespace tavrin
