/*
 * Builds the fixtures the desk window benchmarks draw: small target files, one-colour background
 * pictures and fully filled desk records. The paths from writeTargetFiles feed addFullDesk's slot
 * targets, and writeBackground's picture becomes a desk's image; addFullDesk inserts and posts the
 * record itself, on a table its callers have opened.
 */
#include "benchdesks.h"

#include "desk/store/desktable.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace tavrin::bench {

QStringList writeTargetFiles(const QString &folder)
{
    QStringList paths;
    // Each file holds one byte, so only the extension tells the four apart.
    for (const char *name : {"letter.txt", "photo.jpg", "sheet.csv", "page.html"}) {
        paths << QDir(folder).filePath(QLatin1String(name));
        QFile file(paths.last());
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }
    return paths;
}

void writeBackground(const QString &path, QColor colour)
{
    QImage background(1024, 768, QImage::Format_RGB32);
    background.fill(colour);
    // With no format given, QImage::save picks it from the suffix of path, so a ".jpg" path gives
    // a JPEG.
    background.save(path);
}

void addFullDesk(DeskTable &table, const QString &name, const QString &picture, const QString &folder,
                 const QStringList &files, const QString &captionPrefix)
{
    table.insert();
    table.setField(QStringLiteral("desktop"), name);
    table.setField(QStringLiteral("color"), QStringLiteral("clteal"));
    table.setField(QStringLiteral("labelcolor"), QStringLiteral("clwhite"));
    table.setField(QStringLiteral("bildstretch"), QStringLiteral("true"));
    table.setField(QStringLiteral("image"), picture);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // Slot 6 gets folder, slot 5 gets /bin/sh, and slot 7 with four files gets files.at(7 % 4
        // = 3); files must not be empty.
        const QString target = slot % 6 == 0   ? folder
                               : slot % 6 == 5 ? QStringLiteral("/bin/sh")
                                               : files.at(slot % files.size());
        table.setSlotField(SlotFamily::Visible, slot, QStringLiteral("true"));
        table.setSlotField(SlotFamily::Path, slot, target);
        // Slot 1 lands at (100, 88), slot 12 at (980, 88) and slot 13 at (100, 208).
        table.setSlotIntField(SlotFamily::Left, slot, 100 + 80 * ((slot - 1) % 12));
        table.setSlotIntField(SlotFamily::Top, slot, 88 + 120 * ((slot - 1) / 12));
        table.setSlotField(SlotFamily::LabelCapt, slot, QStringLiteral("%1 %2").arg(captionPrefix).arg(slot));
    }
    table.post();
}

} // namespace tavrin::bench
