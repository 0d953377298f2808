/*
 * Pins the desk table's column layout: 294 columns made of five fixed ones, six families of 48
 * numbered slots and defaultdesktop last, with their widths and which are integers. It also checks
 * that a slot family and number map to the same column by name and by index, and which desk names
 * count as blank.
 */
#include "desk/store/deskcolumns.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavrin;

// 5 fixed + 6 × 48 slots + 1 = 294; each family starts 48 after the one before, e.g. path at 53
// and left at 101.
TEST(DeskColumns, ThereAre294InTableOrder)
{
    const auto &columns = deskColumns();
    ASSERT_EQ(columns.size(), 294u);
    EXPECT_EQ(columns[0].name, "desktop");
    EXPECT_EQ(columns[1].name, "color");
    EXPECT_EQ(columns[2].name, "image");
    EXPECT_EQ(columns[3].name, "labelcolor");
    EXPECT_EQ(columns[4].name, "bildstretch");
    EXPECT_EQ(columns[5].name, "visible");
    EXPECT_EQ(columns[6].name, "visible2");
    EXPECT_EQ(columns[52].name, "visible48");
    EXPECT_EQ(columns[53].name, "path");
    EXPECT_EQ(columns[101].name, "left");
    EXPECT_EQ(columns[149].name, "top");
    EXPECT_EQ(columns[197].name, "labelcapt");
    EXPECT_EQ(columns[245].name, "param1");
    EXPECT_EQ(columns[292].name, "param48");
    EXPECT_EQ(columns[293].name, "defaultdesktop");
}

TEST(DeskColumns, TypesAndWidths)
{
    const auto &columns = deskColumns();
    int integers = 0;
    for (const auto &c : columns) {
        // Only the left and top families are integers, 2 × 48 = 96 columns; every other column is
        // text.
        if (c.integer) {
            ++integers;
            EXPECT_TRUE(c.name.startsWith("left") || c.name.startsWith("top")) << c.name.toStdString();
        }
    }
    EXPECT_EQ(integers, 96);
    // Widths are looked up by name, so these checks don't depend on positions.
    auto width = [&](const char *name) { return columns[deskColumnIndex(QString::fromLatin1(name))].width; };
    EXPECT_EQ(width("desktop"), 30);
    EXPECT_EQ(width("color"), 20);
    EXPECT_EQ(width("image"), 100);
    EXPECT_EQ(width("labelcolor"), 20);
    EXPECT_EQ(width("bildstretch"), 6);
    EXPECT_EQ(width("visible"), 6);
    EXPECT_EQ(width("visible17"), 6);
    EXPECT_EQ(width("path"), 150);
    EXPECT_EQ(width("path2"), 100);
    EXPECT_EQ(width("path48"), 100);
    EXPECT_EQ(width("labelcapt"), 30);
    EXPECT_EQ(width("labelcapt9"), 30);
    EXPECT_EQ(width("param1"), 50);
    EXPECT_EQ(width("defaultdesktop"), 30);
}

TEST(DeskColumns, SlotColumnNames)
{
    // Slot 1 drops its number in every family but Param, which names param1.
    EXPECT_EQ(slotColumn(SlotFamily::Visible, 1), "visible");
    EXPECT_EQ(slotColumn(SlotFamily::Path, 1), "path");
    EXPECT_EQ(slotColumn(SlotFamily::Left, 1), "left");
    EXPECT_EQ(slotColumn(SlotFamily::Top, 1), "top");
    EXPECT_EQ(slotColumn(SlotFamily::LabelCapt, 1), "labelcapt");
    EXPECT_EQ(slotColumn(SlotFamily::Param, 1), "param1");
    EXPECT_EQ(slotColumn(SlotFamily::Visible, 12), "visible12");
    EXPECT_EQ(slotColumn(SlotFamily::Path, 12), "path12");
    EXPECT_EQ(slotColumn(SlotFamily::Left, 12), "left12");
    EXPECT_EQ(slotColumn(SlotFamily::Top, 12), "top12");
    EXPECT_EQ(slotColumn(SlotFamily::LabelCapt, 12), "labelcapt12");
    EXPECT_EQ(slotColumn(SlotFamily::Param, 12), "param12");
    EXPECT_EQ(slotColumn(SlotFamily::Param, 48), "param48");
    // Slot numbers outside 1..48 throw rather than naming a column.
    EXPECT_THROW(slotColumn(SlotFamily::Visible, 0), std::out_of_range);
    EXPECT_THROW(slotColumn(SlotFamily::Visible, 49), std::out_of_range);
}

TEST(DeskColumns, IndexMatchesNames)
{
    // The six families are taken as SlotFamily values 0..5, and for each slot the index found by
    // name must equal the computed one.
    for (int f = 0; f < 6; ++f)
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const auto family = SlotFamily(f);
            EXPECT_EQ(deskColumnIndex(slotColumn(family, slot)), slotColumnIndex(family, slot));
        }
    // Lookup ignores case and returns -1 for names that aren't columns, including visible1 and a
    // bare param.
    EXPECT_EQ(deskColumnIndex("DESKTOP"), 0);
    EXPECT_EQ(deskColumnIndex("Visible12"), deskColumnIndex("visible12"));
    EXPECT_EQ(deskColumnIndex("visible1"), -1);
    EXPECT_EQ(deskColumnIndex("param"), -1);
    EXPECT_EQ(deskColumnIndex("nothing"), -1);
}

TEST(DeskColumns, BlankNamesCountAsNoName)
{
    struct Case {
        const char *name;
        bool blank;
    };
    // Only names made wholly of spaces or tabs are blank; a name with any content counts, even
    // with spaces around it.
    for (const Case &c : {Case{"", true}, Case{" ", true}, Case{"   ", true}, Case{" \t ", true},
                          Case{"a", false}, Case{" Büro ", false}, Case{"  x", false}, Case{".", false}})
        EXPECT_EQ(isBlankDeskName(QString::fromUtf8(c.name)), c.blank) << '"' << c.name << '"';
}
