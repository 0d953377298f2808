#include "updater/package/temporaryfilestream.h"

#include "updater/package/ioerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tavrin {

namespace {

QString defaultPrefix()
{
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QStringLiteral("tmp");
}

} // namespace

QString CreateUniqueTemporaryFile(const QString &folder, const QString &prefix,
                                  const TemporaryNameHook &beforeCreate)
{
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    const QString stem = prefix.left(3);
    // Try every four-digit number once, starting at a random one so that parallel callers
    // rarely collide; the exclusive create settles any collision.
    const quint32 first = QRandomGenerator::global()->bounded(0x10000u);
    for (quint32 i = 0; i < 0x10000u; ++i) {
        const quint32 number = (first + i) & 0xFFFFu;
        const QString digits = QStringLiteral("%1").arg(number, 4, 16, QLatin1Char('0')).toUpper();
        const QString path = dir.absoluteFilePath(stem + digits + QStringLiteral(".tmp"));
        QFile file(path);
        if (beforeCreate) {
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                continue;
            beforeCreate(path);
        }
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!file.exists()) {
            // Not a name collision: the folder is missing or not writable.
            throw IoError(QStringLiteral("Cannot create a temporary file in %1: %2")
                              .arg(QDir::toNativeSeparators(dir.absolutePath()), file.errorString()));
        }
    }
    throw IoError(QStringLiteral("No unique temporary file name left in %1")
                      .arg(QDir::toNativeSeparators(dir.absolutePath())));
}

TTemporaryFileStream::TTemporaryFileStream(const QString &folder, const QString &prefix,
                                           const TemporaryNameHook &beforeCreate)
    : m_path(CreateUniqueTemporaryFile(folder, prefix.isEmpty() ? defaultPrefix() : prefix, beforeCreate))
{
    setFileName(m_path);
    if (!open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        const QString message = errorString();
        QFile::remove(m_path);
        throw IoError(message);
    }
}

TTemporaryFileStream::~TTemporaryFileStream()
{
    close();
    QFile::remove(m_path);
}

} // namespace tavrin
