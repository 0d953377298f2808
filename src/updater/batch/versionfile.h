#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

// The version file versdesk.dat: line 1 the version, then one improvement per line.
struct VersionFile {
    static inline const QString kFileName = QStringLiteral("versdesk.dat");
    // Where the assistant keeps the server's copy until the update has been applied.
    static inline const QString kDownloadName = QStringLiteral("versdesk.dat.download");
    // Installed version shown when the local file's first line is empty.
    static inline const QString kFallbackVersion = QStringLiteral("3.0.1");

    // The lines of the file (CR LF, LF or CR breaks; UTF-8, else Windows-1252). Nothing when
    // the file cannot be read.
    static std::optional<QStringList> readLines(const QString &path);
};

} // namespace tavrin
