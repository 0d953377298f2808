#pragma once

#include <QString>

namespace tavrin {

// A small store of string values addressed like registry values: a path such as
// "Software\Maker\Product\LastUpdate" is split at its last backslash into a key ("...\Product\")
// and a value name ("LastUpdate"). The values live in one text file; the key path is only a
// section name inside that file and never becomes a file path. Keys and value names are
// compared without regard to case, as the registry does.
class RegistryStore {
public:
    explicit RegistryStore(QString filePath);

    // The store file under the user's configuration folder (XDG_CONFIG_HOME or ~/.config).
    static QString defaultFilePath();

    // The stored value, or an empty text when the value, its key or the file is missing.
    QString readString(const QString &path) const;
    // Stores the value, creating the key and the file when missing. False when the file
    // cannot be written.
    bool writeString(const QString &path, const QString &value);

private:
    QString m_filePath;
};

} // namespace tavrin
