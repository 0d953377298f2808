#pragma once

// Desk tables for the snapshot, export and import tests: whole records written through the desk
// table, and every record read back column by column.

#include "desk/store/desktable.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace tavrin::test {

// One desk as the tests write it: a name, colours, a picture path and some shortcuts
// (slot -> caption, path, position).
struct TestShortcut {
    QString caption;
    QString path;
    int left = 0;
    int top = 0;
};
struct TestDesk {
    TestDesk(QString name_, QString colour_ = QStringLiteral("clteal"), QString image_ = {},
             std::map<int, TestShortcut> shortcuts_ = {})
        : name(std::move(name_)), colour(std::move(colour_)), image(std::move(image_)), shortcuts(std::move(shortcuts_))
    {
    }
    TestDesk(const char *name_) : TestDesk(QString::fromUtf8(name_)) {} // NOLINT(google-explicit-constructor)
    QString name;
    QString colour;
    QString image;
    std::map<int, TestShortcut> shortcuts;
};

inline void addDesk(DeskTable &table, const TestDesk &desk)
{
    table.insert();
    table.setField(QStringLiteral("desktop"), desk.name);
    table.setField(QStringLiteral("color"), desk.colour);
    table.setField(QStringLiteral("labelcolor"), QStringLiteral("clwhite"));
    table.setField(QStringLiteral("image"), desk.image);
    table.setField(QStringLiteral("bildstretch"), QStringLiteral("true"));
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const auto found = desk.shortcuts.find(slot);
        table.setSlotField(SlotFamily::Visible, slot,
                           found != desk.shortcuts.end() ? QStringLiteral("true") : QStringLiteral("false"));
        if (found == desk.shortcuts.end())
            continue;
        table.setSlotField(SlotFamily::LabelCapt, slot, found->second.caption);
        table.setSlotField(SlotFamily::Path, slot, found->second.path);
        table.setSlotIntField(SlotFamily::Left, slot, found->second.left);
        table.setSlotIntField(SlotFamily::Top, slot, found->second.top);
    }
    table.post();
}

// Writes a table of these desks (and nothing else) into `dataFolder`.
inline void writeTable(const QString &dataFolder, const std::vector<TestDesk> &desks)
{
    DeskTable table;
    table.open(dataFolder);
    while (!table.isEmpty()) {
        table.first();
        table.deleteRecord();
    }
    for (const TestDesk &desk : desks)
        addDesk(table, desk);
}

// Every record, every column, in table order: one text per record.
inline QStringList readRecords(const QString &dataFolder)
{
    QStringList records;
    DeskTable table;
    table.open(dataFolder);
    for (table.first(); !table.eof(); table.next()) {
        QStringList values;
        for (const DeskColumn &c : deskColumns())
            values << table.field(c.name);
        records << values.join(QLatin1Char('|'));
    }
    return records;
}

inline QStringList readNames(const QString &dataFolder)
{
    QStringList names;
    DeskTable table;
    table.open(dataFolder);
    for (table.first(); !table.eof(); table.next())
        names << table.field(QStringLiteral("desktop"));
    return names;
}

} // namespace tavrin::test
