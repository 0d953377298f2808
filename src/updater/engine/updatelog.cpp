#include "updater/engine/updatelog.h"

#include <QSaveFile>

namespace tavrin {

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
}

void UpdateLog::add(const QString &entry)
{
    m_lines.append(entry.split(kLineBreak));
}

QString UpdateLog::text() const
{
    QString result;
    for (const QString &line : m_lines)
        result += line + kLineBreak;
    return result;
}

bool UpdateLog::saveToFile(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text().toUtf8());
    return file.commit();
}

} // namespace tavrin
