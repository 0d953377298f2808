// The desk changes that remove or overwrite what the user made keep a snapshot of the table
// before them, labelled with the change; changes within a minute share one; a snapshot that
// fails is told once and the change goes on.
#include "desksfixture.h"

#include "desk/desks/formback.h"
#include "desk/desks/formdeskumb.h"
#include "desk/desks/formloeschendesk.h"
#include "desk/desks/formstart.h"
#include "desk/store/snapshots.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

class SnapshotHooks : public DesksFixture {
protected:
    void SetUp() override
    {
        DesksFixture::SetUp();
        for (const char *name : {"Arbeit", "Spiele", "Online"})
            addDesk(QString::fromUtf8(name));
        createWindows();
        app->setSnapshotClock([this] { return clock; });
    }
    // The snapshots there are once those begun are written.
    std::vector<SnapshotInfo> snapshots()
    {
        app->finishSnapshots();
        return app->snapshots().list();
    }

public:

    void deleteDesk(const QString &name)
    {
        showDesk(name);
        windows->Lschen2Click();
        QTest::mouseClick(windows->formloeschendesk().JvXPButton1, Qt::LeftButton);
    }
    void renameDesk(const QString &name, const QString &to)
    {
        showDesk(name);
        windows->Desktopumbenennen1Click();
        windows->formdeskumb().Edit1->setText(to);
        windows->formdeskumb().Button1Click();
    }
    void colourDesk(const QString &name)
    {
        showDesk(name);
        dialogs.colours = {QColor(255, 128, 0)};
        onModal([](QDialog &dialog) {
            auto &form = dynamic_cast<Formback &>(dialog);
            form.ButtonhinterClick();
            form.ButtonokcolorClick();
            form.close();
        });
        QTest::mouseClick(windows->formstart().btnhintergrund, Qt::LeftButton);
    }

    QDateTime clock = QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC);
};

TEST_F(SnapshotHooks, EachChangeKeepsTheTableBeforeItWithItsLabel)
{
    struct Case {
        const char *name;
        std::function<void(SnapshotHooks &)> change;
        QString label;
        QStringList desksInSnapshot;
    };
    const std::vector<Case> cases = {
        {"delete", [](SnapshotHooks &t) { t.deleteDesk("Spiele"); }, "vor dem Löschen von Desktop „Spiele“",
         {"Arbeit", "Spiele", "Online"}},
        {"rename", [](SnapshotHooks &t) { t.renameDesk("Arbeit", "Büro"); }, "vor dem Umbenennen von Desktop „Arbeit“",
         {"Arbeit", "Online"}},
        {"background colour", [](SnapshotHooks &t) { t.colourDesk("Online"); },
         "vor dem Ändern des Hintergrunds von Desktop „Online“", {"Büro", "Online"}},
    };
    std::size_t count = 0;
    for (const Case &c : cases) {
        clock = clock.addSecs(120);
        c.change(*this);
        const std::vector<SnapshotInfo> list = snapshots();
        ASSERT_EQ(list.size(), ++count) << c.name;
        EXPECT_EQ(list.front().label().german(), c.label) << c.name;
        EXPECT_EQ(list.front().deskCount, c.desksInSnapshot.size()) << c.name;
        // What the snapshot holds is the table before the change.
        SnapshotStore scratch(dir.filePath("scratch"));
        QDir().mkpath(dir.filePath("scratch"));
        QFile::copy(list.front().path, dir.filePath("scratch/dbdetails.db"));
        DeskTable copy;
        copy.open(dir.filePath("scratch"));
        QStringList names;
        for (copy.first(); !copy.eof(); copy.next())
            names << copy.field("desktop");
        copy.close();
        QFile::remove(dir.filePath("scratch/dbdetails.db"));
        EXPECT_EQ(names, c.desksInSnapshot) << c.name;
    }
    EXPECT_EQ(deskNames(), (QStringList{"Büro", "Online"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(SnapshotHooks, ChangesWithinAMinuteShareTheFirstOnesSnapshot)
{
    deleteDesk("Spiele");
    clock = clock.addSecs(30);
    renameDesk("Arbeit", "Büro");
    clock = clock.addSecs(29);
    colourDesk("Online");
    ASSERT_EQ(snapshots().size(), 1u);
    EXPECT_EQ(snapshots().front().deskCount, 3);
    clock = clock.addSecs(2); // a minute after the first
    renameDesk("Büro", "Arbeit");
    ASSERT_EQ(snapshots().size(), 2u);
    EXPECT_EQ(snapshots().front().label().german(), QString("vor dem Umbenennen von Desktop „Büro“"));
}

TEST_F(SnapshotHooks, AFailedSnapshotIsToldOnceAndTheChangesGoOn)
{
    // A file where the snapshot folder should be.
    QFile blocker(dir.filePath("data/snapshots"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    deleteDesk("Spiele");
    EXPECT_EQ(deskNames(), (QStringList{"Arbeit", "Online"}));
    // Told below what the delete says, once the change is done.
    ASSERT_TRUE(QTest::qWaitFor([this] { return message().contains("Sicherung"); })) << message().toStdString();
    EXPECT_TRUE(message().startsWith("Der Desktop wurde gelöscht.\n\nVor der Änderung konnte keine Sicherung der "
                                     "Desktops angelegt werden"))
        << message().toStdString();
    EXPECT_TRUE(message().endsWith("Die Änderung wurde trotzdem ausgeführt.")) << message().toStdString();
    clearMessage();

    clock = clock.addSecs(120);
    renameDesk("Arbeit", "Büro");
    EXPECT_EQ(deskNames(), (QStringList{"Büro", "Online"}));
    // The rename's own message comes at once; a second report would follow once the snapshot
    // has failed on the writer's thread, on the next turn.
    app->finishSnapshots();
    QCoreApplication::processEvents();
    EXPECT_FALSE(message().contains("Sicherung")) << message().toStdString();
}

TEST_F(SnapshotHooks, TheDeskWindowClosingWaitsForASnapshotBeingWritten)
{
    deleteDesk("Spiele");
    window->close();
    // Without waiting here: the close has finished the snapshot.
    const QStringList files = QDir(dir.filePath("data/snapshots")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.front().startsWith("snapshot-")) << files.front().toStdString();
    EXPECT_EQ(app->snapshots().list().size(), 1u);
}

} // namespace
} // namespace tavrin::test
