/*
 * Finds where file choosers start. Both functions first try the folder of the current path through
 * existingFolderOf, then fall back to a standard folder, ending at the home folder.
 */
#include "common/desktop/startfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrin {

namespace {

// The current path as a folder (itself or the folder holding it); empty when neither exists.
QString existingFolderOf(const QString &path)
{
    // A relative path would depend on the process's working folder, so it counts as no path.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return {};
    // cleanPath resolves ".." and drops a trailing slash: "/a/b/../c/" becomes "/a/c".
    const QFileInfo info(QDir::cleanPath(path));
    if (info.isDir())
        return info.absoluteFilePath();
    // For "/home/u/p.png", absolutePath gives "/home/u".
    const QFileInfo folder(info.absolutePath());
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

} // namespace

QString chooserStartFolder(const QString &currentPath)
{
    const QString folder = existingFolderOf(currentPath);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

QString pictureChooserStartFolder(const QString &currentPicture)
{
    if (const QString folder = existingFolderOf(currentPicture); !folder.isEmpty())
        return folder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The Pictures location may be named but not exist yet.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

} // namespace tavrin
