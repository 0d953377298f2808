// The delete confirmation.

#include "shortcutfixture.h"

#include "common/ui/picturearea.h"
#include "desk/shortcuts/formloeschenbest.h"
#include "desk/store/snapshots.h"
#include "desk/window/deskwidgets.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

// Fixture for the delete confirmation: desk "online" with four shown slots, of which slot 2
// carries a caption with an inner space and a parameter, so a delete can be seen to leave those
// fields behind.
class LoeschenbestTest : public ShortcutFixture {
protected:
    void SetUp() override
    {
        ShortcutFixture::SetUp();
        // The vector is indexed from 0 while slots count from 1, so slots[1] is the slot 2 that
        // every test below hovers and deletes.
        std::vector<SlotSeed> slots = shownSlots(4);
        slots[1].caption = u"Textverarbeitu ng"_qs; // as the wizard stores a 16-character name
        slots[1].param = u"-x"_qs;
        addDesk(u"online"_qs, {}, slots);
        // createCommands() also creates the window, so it has to run before showDesk() puts the
        // desk on it.
        createCommands();
        showDesk(u"online"_qs);
    }
};

TEST_F(LoeschenbestTest, ShowsTheCaptionAsDrawnInItsLayout)
{
    // The hovered slot is given as text; the form reads the caption to confirm from that slot.
    window->Editverk = u"2"_qs;
    Formloeschenbest form(*app, *window, window.get());
    form.show();
    EXPECT_EQ(form.objectName(), u"Formloeschenbest"_qs);
    // The frame adds 10 pixels each way to the client area.
    EXPECT_EQ(form.clientArea()->size(), QSize(338, 152));
    EXPECT_EQ(form.size(), QSize(348, 162));
    EXPECT_EQ(form.Label3->text(), u"Textverarbeitu ng"_qs);
    EXPECT_EQ(form.Label3->geometry(), QRect(28, 40, 297, 41));
    EXPECT_EQ(form.Label2->text(), u"Verknüpfung löschen:"_qs);
    EXPECT_EQ(form.Label1->text(), u"Sind Sie sicher ?"_qs);
    EXPECT_EQ(form.JvXPButton1->text(), u"Ja"_qs);
    EXPECT_EQ(form.JvXPButton1->pos(), QPoint(32, 112));
    EXPECT_EQ(form.JvXPButton2->text(), u"Abbrechen"_qs);
    EXPECT_EQ(form.JvXPButton2->pos(), QPoint(192, 112));
}

// The Abbrechen form lives in its own scope and is destroyed before the Ja form is built; Visible
// stays "true" and the icon stays shown after it.
TEST_F(LoeschenbestTest, JaFreesOnlyTheFlagAndAbbrechenChangesNothing)
{
    window->Editverk = u"2"_qs;
    {
        Formloeschenbest form(*app, *window, window.get());
        form.show();
        QTest::mouseClick(form.JvXPButton2, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 2), u"true"_qs);
    EXPECT_FALSE(window->Image(2)->isHidden());

    Formloeschenbest form(*app, *window, window.get());
    form.show();
    QTest::mouseClick(form.JvXPButton1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // Ja writes only "false" into Visible and hides icon and label; caption, path and parameter
    // stay stored in the slot.
    EXPECT_EQ(table().slotField(SlotFamily::Visible, 2), u"false"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::LabelCapt, 2), u"Textverarbeitu ng"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Path, 2), u"/opt/target2"_qs);
    EXPECT_EQ(table().slotField(SlotFamily::Param, 2), u"-x"_qs);
    EXPECT_TRUE(window->Image(2)->isHidden());
    EXPECT_TRUE(window->Label(2)->isHidden());
}

// Without Editverk no slot is hovered: the caption label keeps its placeholder text and Ja leaves
// all four slots shown.
TEST_F(LoeschenbestTest, WithoutAHoveredSlotJaChangesNothing)
{
    Formloeschenbest form(*app, *window, window.get());
    form.show();
    EXPECT_EQ(form.Label3->text(), u"Label3"_qs);
    QTest::mouseClick(form.JvXPButton1, Qt::LeftButton);
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_EQ(table().slotField(SlotFamily::Visible, slot), u"true"_qs);
}

TEST_F(LoeschenbestTest, JaKeepsTheDeskBeforeTheDeleteInASnapshotAbbrechenNot)
{
    window->Editverk = u"2"_qs;
    {
        Formloeschenbest form(*app, *window, window.get());
        form.show();
        QTest::mouseClick(form.JvXPButton2, Qt::LeftButton);
    }
    // Draining the writer after Abbrechen shows that no snapshot was queued for it.
    app->finishSnapshots();
    EXPECT_TRUE(app->snapshots().list().empty());
    Formloeschenbest form(*app, *window, window.get());
    form.show();
    QTest::mouseClick(form.JvXPButton1, Qt::LeftButton);
    app->finishSnapshots(); // written on the snapshot writer's thread
    const std::vector<SnapshotInfo> list = app->snapshots().list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().label().german(), u"vor dem Löschen der Verknüpfung „Textverarbeitu ng“ auf Desktop „online“"_qs);
    // The snapshot counts the one desk the fixture added.
    EXPECT_EQ(list.front().deskCount, 1);
}

} // namespace
} // namespace tavrin::test
