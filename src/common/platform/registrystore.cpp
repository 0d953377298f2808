/*
 * Keeps registry-style string values in one text file of percent-encoded, tab-separated lines.
 * Each read loads and scans the whole file. Each write loads it, replaces matching entries or
 * appends a new one, and rewrites the file through QSaveFile, so a failed write leaves the old
 * file in place. splitPath() supplies the key and the name for both.
 */
#include "common/platform/registrystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <utility>
#include <vector>

namespace tavrin {
namespace {

struct StoredValue {
    QString key;
    QString name;
    QString value;
};

// Each value is one line "key<TAB>name<TAB>value" with every part percent-encoded, so any
// character of a key, name or value survives the round trip and a line never splits.
QByteArray encodePart(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}
QString decodePart(const QByteArray &bytes)
{
    return QUrl::fromPercentEncoding(bytes);
}

std::vector<StoredValue> loadValues(const QString &filePath)
{
    std::vector<StoredValue> values;
    QFile file(filePath);
    // A missing or unreadable file reads as an empty store.
    if (!file.open(QIODevice::ReadOnly))
        return values;
    while (!file.atEnd()) {
        // trimmed() drops the line end; lines that do not split into exactly three parts are
        // skipped. Encoded parts hold no tab, so the count is exact.
        const QList<QByteArray> parts = file.readLine().trimmed().split('\t');
        if (parts.size() == 3)
            values.push_back({decodePart(parts[0]), decodePart(parts[1]), decodePart(parts[2])});
    }
    return values;
}

std::pair<QString, QString> splitPath(const QString &path)
{
    // Without a backslash lastIndexOf gives -1 and the key is empty: "A\B\C" splits into "A\B\"
    // and "C", "LastUpdate" into "" and "LastUpdate".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    return {path.left(slash + 1), path.mid(slash + 1)};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

RegistryStore::RegistryStore(QString filePath) : m_filePath(std::move(filePath)) {}

QString RegistryStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tavrin/update-registry.txt");
}

QString RegistryStore::readString(const QString &path) const
{
    const auto [key, name] = splitPath(path);
    for (const StoredValue &stored : loadValues(m_filePath)) {
        if (sameName(stored.key, key) && sameName(stored.name, name))
            return stored.value;
    }
    return {};
}

bool RegistryStore::writeString(const QString &path, const QString &value)
{
    const auto [key, name] = splitPath(path);
    std::vector<StoredValue> values = loadValues(m_filePath);
    bool replaced = false;
    for (StoredValue &stored : values) {
        if (sameName(stored.key, key) && sameName(stored.name, name)) {
            stored.value = value;
            // Every matching line gets the new value, not only the first.
            replaced = true;
        }
    }
    if (!replaced)
        values.push_back({key, name, value});

    // QSaveFile writes a temporary file beside the target, so the folder must exist first.
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const StoredValue &stored : values)
        file.write(encodePart(stored.key) + '\t' + encodePart(stored.name) + '\t' + encodePart(stored.value) +
                   '\n');
    // Replaces the store file only when every write succeeded.
    return file.commit();
}

} // namespace tavrin
