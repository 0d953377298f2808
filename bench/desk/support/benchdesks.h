#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace tavrin {

class DeskTable;

namespace bench {

// Writes four small files of different types (a letter, a photo, a sheet, a page) into `folder`,
// so that the icon lookups of a desk vary as on a real one, and returns their paths.
QStringList writeTargetFiles(const QString &folder);

// Saves a 1024 x 768 JPEG of one colour at `path`.
void writeBackground(const QString &path, QColor colour);

// Adds a desk as full as a desk gets: all 48 slots shown in 4 rows of 12. Every sixth slot points
// at `folder`, the one before it at a program (/bin/sh), the others at `files` in turn; slot n is
// captioned "<captionPrefix> n". Teal, white captions, `picture` stretched over the window.
void addFullDesk(DeskTable &table, const QString &name, const QString &picture, const QString &folder,
                 const QStringList &files, const QString &captionPrefix);

} // namespace bench
} // namespace tavrin
