#pragma once

#include "desk/store/storeerror.h"

#include <QByteArray>
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavrin {

// Desks carried to another program folder or machine: a file `*.tavrindesks`, a SQLite database
// with three tables:
// - `header` (key, value): `format` "Tavrin Desktop desks", `formatversion`, `programversion`,
//   `time` (ISO 8601, UTC), `home` (the exporting user's home folder), `screenwidth`,
//   `screenheight` (the primary screen's size);
// - `dbdetails`: the desk table's columns, one record per exported desk;
// - `pictures` (path, data): the bytes of each background picture the desks name, by the path
//   their `image` column holds.
// It holds nothing of the user's but the desks and these pictures.

constexpr int kDeskExportFormatVersion = 1;
// A file beyond this is refused before it is read.
constexpr qint64 kDeskExportLargestBytes = qint64(256) * 1024 * 1024;

struct DeskExportHeader {
    int formatVersion = kDeskExportFormatVersion;
    QString programVersion;
    QDateTime time;
    QString home;
    QSize screen;
};

struct ExportedDesk {
    std::vector<QString> values; // the desk table's columns in order (deskColumns())
    QByteArray picture;          // the background picture's bytes; empty when the file had none
    QString name() const { return values.empty() ? QString() : values[0]; }
};

struct DeskExport {
    DeskExportHeader header;
    std::vector<ExportedDesk> desks;
};

// Writes the desks named in `deskNames` (all when empty) of the table `databasePath` into `file`,
// with the pictures their `image` names where these are readable picture files. The file is
// written under a temporary name beside it and renamed when whole. Returns the number of desks.
// Throws StoreError (`mssexpwrite`).
int writeDeskExport(const QString &file, const QString &databasePath, const QStringList &deskNames,
                    const DeskExportHeader &header);

// Reads an export from its bytes; `where` names it in the messages. Every refusal throws
// StoreError with its own message: not an export (`mssimpnotexport`), a newer format
// (`mssimpversion`), damaged or cut short (`mssimpcorrupt`), a picture that is not one
// (`mssimppicture`), a text longer than its column (`mssimplong`).
DeskExport readDeskExport(const QByteArray &bytes, const QString &where);
// The same from a file; a file beyond kDeskExportLargestBytes (`mssimpsize`) or one that cannot
// be read (`mssimpread`) is refused first.
DeskExport readDeskExportFile(const QString &file);

// The kind of picture the bytes hold, as the file suffix the desk loads it by ("png", "jpg",
// "bmp", ...); empty when they hold none the desk draws.
QString pictureSuffix(const QByteArray &bytes);

// A path below `fromHome` (or `fromHome` itself) moved below `toHome`; any other text unchanged.
QString mapHomePath(const QString &path, const QString &fromHome, const QString &toHome);

// The name a desk takes beside `existing` (compared without regard to letter case): its own when
// free, else with " (2)", " (3)", ... (shortened so that it fits the name column).
QString unclashedDeskName(const QString &name, const QStringList &existing);

struct ImportResult {
    QStringList names; // the names the desks got, in the order imported
};

// Imports the desks of `source` with the indexes `chosen` (all when empty) into the table of
// `dataFolder` in one transaction with a durable commit: names made unique, paths below the
// exporting home folder moved below `home`, pictures saved under `<dataFolder>/pictures/` (named
// by their content) and the desks pointing there. Everything is checked before anything is
// written; a refusal (a text too long for its column after the mapping, a picture that cannot be
// saved) throws StoreError and leaves the table as it was. `where` names the file in messages.
ImportResult importDesks(const QString &dataFolder, const DeskExport &source, const std::vector<int> &chosen,
                         const QString &home, const QString &where);

} // namespace tavrin
