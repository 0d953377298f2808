// The snapshots window: the list, restore (asked once, itself undoable, the desk, its menus and
// the settings window following), export and import through the dialog service, and refusals.
#include "desksfixture.h"

#include "desk/desks/formloeschendesk.h"
#include "desk/desks/formsicherung.h"
#include "desk/desks/formstart.h"
#include "desk/store/deskexport.h"
#include "common/ui/accelerators.h"
#include "desk/window/deskmenus.h"

#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace tavrin::test {
namespace {

// Each test starts with three desks, Arbeit, Spiele and Online, and its windows are built.
// Snapshot times come from the fixture's own clock.
class SnapshotWindow : public DesksFixture {
protected:
    void SetUp() override
    {
        DesksFixture::SetUp();
        for (const char *name : {"Arbeit", "Spiele", "Online"})
            addDesk(QString::fromUtf8(name));
        createWindows();
        // The lambda reads clock on every call, so a test moves snapshot times forward just by
        // assigning to clock.
        app->setSnapshotClock([this] { return clock; });
    }
    // Deletes the named desk through the delete window, as a user would. The message is cleared
    // afterwards so that later checks see only their own message.
    void deleteDesk(const QString &name)
    {
        showDesk(name);
        windows->Lschen2Click();
        QTest::mouseClick(windows->formloeschendesk().JvXPButton1, Qt::LeftButton);
        clearMessage();
    }
    Formsicherung &openWindow()
    {
        app->finishSnapshots(); // the snapshots of the changes before are written
        window->Sicherungen1->trigger();
        Formsicherung &form = windows->formsicherung();
        EXPECT_TRUE(form.isVisible());
        return form;
    }
    // Each row of the snapshot list is joined as "time | desk count | label", in that column
    // order.
    QStringList rows(const Formsicherung &form) const
    {
        QStringList texts;
        for (int i = 0; i < form.ListBoxsicherungen->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = form.ListBoxsicherungen->topLevelItem(i);
            texts << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
        }
        return texts;
    }
    // Lists the desk names in the switch menu with separators skipped and accelerator markers
    // removed, so they compare to plain desk names.
    QStringList menuDesks() const
    {
        QStringList names;
        for (QAction *item : window->wechseln1->actions())
            if (!item->isSeparator())
                names << withoutAccelerator(item->text());
        return names;
    }
    QStringList settingsDesks()
    {
        QStringList names;
        for (int i = 0; i < windows->formstart().ComboBox1->count(); ++i)
            names << windows->formstart().ComboBox1->itemText(i);
        return names;
    }

    // A fixed UTC start time makes snapshot times predictable. The list shows them in local time.
    QDateTime clock = QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC);
};

// Spiele is deleted at 10:00 while three desks exist, giving a count of 3. An hour later Arbeit
// goes while two remain, giving a count of 2. The later snapshot is listed first.
TEST_F(SnapshotWindow, ListsNewestFirstWithTimeDeskCountAndWhatFollowed)
{
    deleteDesk("Spiele");
    const QDateTime first = clock;
    clock = clock.addSecs(3600);
    deleteDesk("Arbeit");
    Formsicherung &form = openWindow();
    // A default-constructed QLocale formats the times the same way the window does.
    const QLocale locale; // the interface language's
    EXPECT_EQ(rows(form), (QStringList{
                              locale.toString(clock.toLocalTime(), QLocale::ShortFormat) +
                                  " | 2 | vor dem Löschen von Desktop „Arbeit“",
                              locale.toString(first.toLocalTime(), QLocale::ShortFormat) +
                                  " | 3 | vor dem Löschen von Desktop „Spiele“",
                          }));
    // The newest row is chosen on opening, so the restore button is usable at once.
    EXPECT_EQ(form.ListBoxsicherungen->currentItem(), form.ListBoxsicherungen->topLevelItem(0));
    EXPECT_TRUE(form.Buttonwiederherstellen->isEnabled());
}

// Covers the restore: one question per press, the desk restored into the table, the list box, the
// switch menu and the settings window, and a snapshot of the present taken first.
TEST_F(SnapshotWindow, RestoreAsksOnceKeepsThePresentAndBringsTheDeskBackEverywhere)
{
    deleteDesk("Spiele");
    ASSERT_FALSE(deskNames().contains("Spiele"));
    showDesk("Arbeit");
    clock = clock.addSecs(10); // within the minute: the restore keeps the present all the same
    Formsicherung &form = openWindow();

    // "Nein" changes nothing.
    dialogs.confirmations = {false};
    // The confirmation queue answers this question with "Nein".
    QTest::mouseClick(form.Buttonwiederherstellen, Qt::LeftButton);
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(deskNames(), (QStringList{"Arbeit", "Online"}));

    // The second press is answered "Ja".
    dialogs.confirmations = {true};
    QTest::mouseClick(form.Buttonwiederherstellen, Qt::LeftButton);
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_TRUE(dialogs.questions.back().startsWith("Die Desktops aus der Sicherung vom "));
    EXPECT_EQ(deskNames(), (QStringList{"Arbeit", "Spiele", "Online"}));
    EXPECT_TRUE(window->ListBox1.contains("Spiele"));
    EXPECT_TRUE(menuDesks().contains("Spiele"));
    EXPECT_TRUE(settingsDesks().contains("Spiele"));
    // The restore does not move the current desk.
    EXPECT_EQ(window->DBEdit2, QString("Arbeit")); // the current desk stays current
    EXPECT_TRUE(message().startsWith("Die Desktops wurden aus der Sicherung vom ")) << message().toStdString();

    // The present before the restore is a snapshot of its own, at the top of the list once it is
    // written (the window follows by itself), and the snapshot restored stays chosen.
    app->finishSnapshots();
    // Two entries are listed: the snapshot from before deleting Spiele and the snapshot of the
    // present before the restore. The present had Arbeit and Online, so its count is 2, and it
    // pushes the restored snapshot to row 1.
    const std::vector<SnapshotInfo> &listed = form.listed();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(listed[0].label().german().startsWith("vor der Wiederherstellung der Sicherung vom "));
    EXPECT_EQ(listed[0].deskCount, 2);
    EXPECT_EQ(form.ListBoxsicherungen->currentItem(), form.ListBoxsicherungen->topLevelItem(1));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(SnapshotWindow, ACurrentDeskThatIsGoneGivesWayToTheDefaultDesk)
{
    // The snapshot is taken while exactly Arbeit, Spiele and Online exist.
    app->snapshotBeforeChange(msg::msssnapdelete, {"x"}); // the three desks
    clock = clock.addSecs(120);
    {
        // A desk made after the snapshot is current; the default desk is "Online".
        addDesk("Neu");
        // The table is refreshed so the row added directly is seen, before Neu is shown.
        table().refresh();
    }
    app->Editdefaultdesk = "Online";
    showDesk("Neu");
    Formsicherung &form = openWindow();
    // Row 0 is chosen, which is the three-desk snapshot. Restoring it removes Neu, so the current
    // desk falls back to the default desk, Online.
    form.ListBoxsicherungen->setCurrentItem(form.ListBoxsicherungen->topLevelItem(0));
    dialogs.confirmations = {true};
    form.ButtonwiederherstellenClick();
    EXPECT_EQ(deskNames(), (QStringList{"Arbeit", "Spiele", "Online"}));
    EXPECT_EQ(window->DBEdit2, QString("Online"));
}

TEST_F(SnapshotWindow, ExportAndImportThroughTheDialogs)
{
    // A small blue picture is given to Spiele, so the import can be checked for bringing the
    // picture file along.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(programFile("blau.png")));
    {
        showDesk("Spiele");
        table().edit();
        table().setField("image", programFile("blau.png"));
        table().post();
    }
    Formsicherung &form = openWindow();
    // The queued desk choice picks Spiele and Online in the export chooser.
    dialogs.deskChoices = {QStringList{"Spiele", "Online"}};
    dialogs.exportFiles = {programFile("zwei")}; // the suffix is added
    QTest::mouseClick(form.Buttonexportieren, Qt::LeftButton);
    // The export chooser is offered every desk in alphabetical order (Arbeit|Online|Spiele), not
    // in table order.
    EXPECT_EQ(dialogs.offeredDesks.back(), QString("Arbeit|Online|Spiele"));
    ASSERT_TRUE(QFile::exists(programFile("zwei.tavrindesks")));
    EXPECT_EQ(message(), QString("2 Desktops wurden nach %1 exportiert.").arg(programFile("zwei.tavrindesks")));

    // Imported into the same table: both names clash.
    clearMessage();
    dialogs.importFiles = {programFile("zwei.tavrindesks")};
    QTest::mouseClick(form.Buttonimportieren, Qt::LeftButton);
    // The import chooser is offered the desks the file holds, Spiele then Online.
    EXPECT_EQ(dialogs.offeredDesks.back(), QString("Spiele|Online"));
    // The clashing names get " (2)" and are appended after the existing desks.
    EXPECT_EQ(deskNames(), (QStringList{"Arbeit", "Spiele", "Online", "Spiele (2)", "Online (2)"}));
    EXPECT_TRUE(menuDesks().contains("Spiele (2)"));
    EXPECT_TRUE(settingsDesks().contains("Online (2)"));
    EXPECT_EQ(message(), QString("2 Desktops wurden importiert."));
    const QString image = field("Spiele (2)", "image");
    // The imported picture is copied under the program folder's data/pictures and still loads as
    // blue.
    EXPECT_TRUE(image.startsWith(QDir(programFile("data/pictures")).absolutePath())) << image.toStdString();
    EXPECT_EQ(QImage(image).pixelColor(0, 0), QColor(Qt::blue));
    // The import kept the table before it.
    app->finishSnapshots();
    // The snapshot taken before the import is labelled with the file's name.
    EXPECT_EQ(form.listed().front().label().german(), QString("vor dem Import aus zwei.tavrindesks"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A file that is not an export is rejected with a single error box. The table and the snapshot
// list stay as they were.
TEST_F(SnapshotWindow, ABadFileIsRefusedWithItsMessageAndNothingChanges)
{
    QFile bad(programFile("kaputt.tavrindesks"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("kein Export");
    bad.close();
    Formsicherung &form = openWindow();
    dialogs.importFiles = {programFile("kaputt.tavrindesks")};
    QTest::mouseClick(form.Buttonimportieren, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.front(), QString("Die Datei %1 ist kein Export von Tavrin Desktop. Es wurde nichts geändert.")
                                  .arg(programFile("kaputt.tavrindesks")));
    EXPECT_EQ(deskNames(), (QStringList{"Arbeit", "Spiele", "Online"}));
    EXPECT_TRUE(form.listed().empty()); // nothing was kept, since nothing changed
}

} // namespace
} // namespace tavrin::test
