/*
 * Reads a whole version file and splits it into lines. The bytes are decoded as UTF-8, and when
 * they are not valid UTF-8 they are decoded as Windows-1252 instead, or as Latin-1 when that codec
 * is unavailable.
 */
#include "updater/batch/versionfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace tavrin {

std::optional<QStringList> VersionFile::readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder windows1252("windows-1252");
        text = windows1252.isValid() ? QString(windows1252.decode(bytes)) : QString::fromLatin1(bytes);
    }
    // An empty file gives an empty list rather than nothing, which keeps it apart from an
    // unreadable file.
    if (text.isEmpty())
        return QStringList();
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // For example, "a\nb\n" gives ["a", "b"], while "a\n\n" keeps one empty line and gives ["a",
    // ""].
    if (lines.constLast().isEmpty()) // the break after the last line starts no new line
        lines.removeLast();
    return lines;
}

} // namespace tavrin
