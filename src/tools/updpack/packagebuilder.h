#pragma once

#include "tools/updpack/packfile.h"
#include "updater/package/updfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tavrin {

// One step of a package: what turns the program folder of `fromVersion` into that of `toVersion`.
struct PackageStep {
    QString oldFolder;
    QString newFolder;
    QByteArray fromVersion;
    QByteArray toVersion;
};

// Called once per file examined: index (1-based), count and relative path.
using PackProgress = std::function<void(int index, int count, const QString &relativePath)>;

// What one section holds, for the maker's summary.
struct SectionSummary {
    int differences = 0;
    int added = 0;
    int removed = 0;
    int replaced = 0;
    int unchanged = 0;
};

// Builds the content of an Upd file section by section, then the file itself.
class PackageBuilder {
public:
    // Compares the two folders of `step` and appends one section: a difference (kind 1) where
    // the old file exists and its difference compresses smaller than the whole new file, else a
    // replacement (kind 4); new files are added (kind 2), removed files deleted (kind 3).
    // Throws PackError when a folder or file cannot be read or a file is too large.
    SectionSummary addSection(const PackageStep &step, const PackProgress &progress = {});

    const QByteArray &content() const { return m_content; }

    // The whole Upd file: header with both flags and the compressed content.
    QByteArray build(bool allOrNothing, bool newName) const;

private:
    QByteArray m_content;
};

// The files below `folder`, relative, "/"-separated and sorted. Throws PackError when the
// folder or one of its sub-folders cannot be read.
QStringList ListFolderFiles(const QString &folder);

// The version file: the version line, then one line per improvement, each ending in CR LF.
QByteArray MakeVersionFile(const QByteArray &version, const QStringList &improvements);


} // namespace tavrin
