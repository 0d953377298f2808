// The new-desk window: the pending blank record, refused names, the new record and its message.
#include "desksfixture.h"

#include "common/settings/settingsstream.h"
#include "desk/desks/formneudesk.h"
#include "desk/desks/formstart.h"
#include "desk/store/desktable.h"
#include "desk/store/sqlite.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

class NewDesk : public DesksFixture {
protected:
    void SetUp() override
    {
        DesksFixture::SetUp();
        addDesk(QStringLiteral("Alpha"));
        addDesk(QStringLiteral("beta"));
        createWindows();
    }
    Formneudesk &form() { return windows->formneudesk(); }
    void open()
    {
        windows->Einstellungen1Click();
    }
    // Types the name anew (a change enables "Übernehmen") and confirms it.
    void confirm(const QString &name)
    {
        form().Editdesk->setText(QStringLiteral("x"));
        form().Editdesk->setText(name);
        QTest::mouseClick(form().Button3, Qt::LeftButton);
    }
};

TEST_F(NewDesk, ShowingBeginsABlankRecordAndSchliessenLeavesTheTableAsItWas)
{
    window->Neu2->trigger();
    ASSERT_TRUE(form().isVisible());
    EXPECT_EQ(table().state(), DeskTable::State::Insert);
    EXPECT_EQ(window->DBEdit2, QString()); // the desk window follows the blank record
    EXPECT_FALSE(form().JvTransparentButton1->isEnabled());
    EXPECT_TRUE(form().Button3->isEnabled()); // the blank name replaced "beta"

    QTest::mouseClick(form().Button1, Qt::LeftButton);
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(table().state(), DeskTable::State::Browse);
    EXPECT_EQ(deskNames(), (QStringList{"Alpha", "beta"}));
    EXPECT_EQ(window->DBEdit2, QStringLiteral("beta"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(NewDesk, EscapeEndsTheBlankRecordToo)
{
    window->Neu2->trigger();
    QTest::keyClick(&form(), Qt::Key_Escape);
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(table().state(), DeskTable::State::Browse);
    EXPECT_EQ(deskNames(), (QStringList{"Alpha", "beta"}));
}

struct RefusedName {
    const char *label;
    QString typed;
    QString message;
    QString current; // the desk current afterwards
};

class RefusedNames : public NewDesk, public testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedNames, WriteNoRecordAndKeepTheWindowOpen)
{
    const RefusedName &c = GetParam();
    open();
    confirm(c.typed);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(deskNames(), (QStringList{"Alpha", "beta"}));
    EXPECT_EQ(table().state(), DeskTable::State::Browse);
    EXPECT_EQ(table().currentDeskName(), c.current);
    // The desk-name label shows the stored name of the current desk, never the typed one.
    EXPECT_EQ(window->DBEdit2, c.current);
    EXPECT_EQ(window->DBText1->text(), c.current);
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().JvTransparentButton1->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNames,
    testing::Values(RefusedName{"existingInOtherCase", QStringLiteral("ALPHA"),
                                QStringLiteral("Ein Desktop mit diesem Namen ist bereits vorhanden."),
                                QStringLiteral("Alpha")},
                    RefusedName{"empty", QString(), QStringLiteral("Bitte geben Sie einen Namen ein."),
                                QStringLiteral("beta")},
                    RefusedName{"blanksOnly", QStringLiteral("   "),
                                QStringLiteral("Bitte geben Sie einen Namen ein."), QStringLiteral("beta")}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(NewDesk, AConfirmedNameAppendsAFreshDeskAndMakesItCurrent)
{
    open();
    // Blanks around a name stay as typed.
    confirm(QStringLiteral(" <b>Büro</b> "));
    const QString name = QStringLiteral(" <b>Büro</b> ");
    EXPECT_EQ(deskNames(), (QStringList{"Alpha", "beta", name}));
    for (int slot = 1; slot <= kSlotCount; ++slot)
        EXPECT_EQ(field(name, slotColumn(SlotFamily::Visible, slot)), QStringLiteral("false")) << slot;
    EXPECT_EQ(field(name, QStringLiteral("color")), QStringLiteral("clteal"));
    EXPECT_EQ(field(name, QStringLiteral("labelcolor")), QStringLiteral("clwhite"));
    EXPECT_EQ(field(name, QStringLiteral("bildstretch")), QStringLiteral("false"));
    EXPECT_EQ(field(name, QStringLiteral("image")), QString());
    EXPECT_EQ(field(name, QStringLiteral("path")), QString());

    // The message: M02, the quoted name, a bare line feed, M01; shown literally.
    EXPECT_EQ(message(), QStringLiteral("Der Desktop \" <b>Büro</b> \"\nwurde erfolgreich erstellt."));
    EXPECT_EQ(window->DBEdit2, name);
    EXPECT_EQ(window->ListBox1, (QStringList{name, "Alpha", "beta"}));
    EXPECT_EQ(windows->formstart().ComboBox1->count(), 3);
    EXPECT_EQ(windows->formstart().ComboBox1->currentText(), name);
    EXPECT_TRUE(form().JvTransparentButton1->isEnabled());
    EXPECT_FALSE(form().Button3->isEnabled());
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 128, 128));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(readSettingsStream(programFile(QStringLiteral("tavrindeskdef.DAT"))), QStringLiteral("online"));

    // The same name again is refused.
    clearMessage();
    confirm(name);
    EXPECT_EQ(message(), QStringLiteral("Ein Desktop mit diesem Namen ist bereits vorhanden."));
    EXPECT_EQ(deskNames().size(), 3);
}

// The menu items' captions of a desk menu, in order.
QStringList captions(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            list << action->text();
    return list;
}

TEST_F(NewDesk, ASaveThatFailsLeavesNothingBehindAndARetryCreatesTheDeskInEveryList)
{
    open();
    {
        // Another program holds the table: the save fails after the store's wait.
        sqlite::Database other;
        other.open(table().databasePath());
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        confirm(QStringLiteral("Neu"));
        other.exec(QStringLiteral("ROLLBACK"));
    }
    ASSERT_EQ(errors.size(), 1);
    errors.clear();
    EXPECT_EQ(table().state(), DeskTable::State::Browse);
    EXPECT_EQ(deskNames(), (QStringList{"Alpha", "beta"}));
    EXPECT_EQ(message(), QString());
    EXPECT_FALSE(form().JvTransparentButton1->isEnabled());

    // Once the table is free, the same name is a new desk, as on a first try.
    QTest::mouseClick(form().Button3, Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(message(), QStringLiteral("Der Desktop \"Neu\"\nwurde erfolgreich erstellt."));
    EXPECT_EQ(deskNames(), (QStringList{"Alpha", "beta", "Neu"}));
    EXPECT_EQ(window->DBEdit2, QStringLiteral("Neu"));
    EXPECT_EQ(window->ListBox1, (QStringList{"Alpha", "beta", "Neu"}));
    EXPECT_TRUE(captions(window->wechseln1).contains(QStringLiteral("Neu")));
    EXPECT_TRUE(captions(window->PopupMenu3).contains(QStringLiteral("Neu")));
    EXPECT_EQ(windows->formstart().ComboBox1->findText(QStringLiteral("Neu")), 2);
    EXPECT_TRUE(form().JvTransparentButton1->isEnabled());
}

TEST_F(NewDesk, DesktopEinrichtenOpensTheBackgroundWindowForTheNewDesk)
{
    open();
    confirm(QStringLiteral("Neu"));
    QString shownFor;
    onModal([&](QDialog &dialog) {
        shownFor = dialog.objectName() + u':' + table().currentDeskName();
    });
    QTest::mouseClick(form().JvTransparentButton1, Qt::LeftButton);
    EXPECT_EQ(shownFor, QStringLiteral("Formback:Neu"));
    EXPECT_FALSE(form().isVisible());
}

// The window manager may hand the focus to the full-screen desk window when a window goes; the
// settings window that opened the window comes back on top.
TEST_F(NewDesk, TheSettingsWindowIsOnTopAgainWhenTheWindowsItOpenedClose)
{
    const auto activeIs = [](const QWidget *widget) {
        return QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget; }, 5000);
    };
    Formstart &settings = windows->formstart();
    window->Einstellungen2->trigger();
    ASSERT_TRUE(activeIs(&settings));

    // "Desktop hinzufügen", then "Desktop einrichten": the background window comes and goes.
    QTest::mouseClick(settings.btndeskadd, Qt::LeftButton);
    ASSERT_TRUE(activeIs(&form()));
    confirm(QStringLiteral("Neu"));
    bool ran = false;
    onModal([&](QDialog &) {
        ran = true;
        window->activateWindow();
        EXPECT_TRUE(activeIs(window.get()));
    });
    QTest::mouseClick(form().JvTransparentButton1, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(activeIs(&settings)) << "the active window is " << qPrintable(QApplication::activeWindow()
                                                                            ? QApplication::activeWindow()->objectName()
                                                                            : u"none"_qs);

    // The new-desk window opened from the settings window and closed with "Schließen".
    QTest::mouseClick(settings.btndeskadd, Qt::LeftButton);
    ASSERT_TRUE(activeIs(&form()));
    window->activateWindow();
    ASSERT_TRUE(activeIs(window.get()));
    QTest::mouseClick(form().Button1, Qt::LeftButton);
    EXPECT_TRUE(activeIs(&settings));
}

class NewDeskOnAnEmptyTable : public DesksFixture {};

TEST_F(NewDeskOnAnEmptyTable, CreatesTheOnlyDesk)
{
    createWindows();
    windows->formneudesk().show();
    windows->formneudesk().Editdesk->setText(QStringLiteral("Erster"));
    windows->formneudesk().Button3Click();
    EXPECT_EQ(deskNames(), QStringList{"Erster"});
    EXPECT_EQ(window->ListBox1, QStringList{"Erster"});
    EXPECT_EQ(window->DBEdit2, QStringLiteral("Erster"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Refused names on a table without desks: the message alone, and the desk window stays as it
// came up (nothing tries to draw a desk that is not there, so no error box lies under the message).
TEST_F(NewDeskOnAnEmptyTable, ARefusedNameShowsTheMessageAndNoErrorBox)
{
    createWindows();
    const QColor colour = window->palette().color(QPalette::Window);
    for (const QString &typed : {QStringLiteral("   "), QString()}) {
        windows->formneudesk().show();
        windows->formneudesk().Editdesk->setText(QStringLiteral("x"));
        windows->formneudesk().Editdesk->setText(typed);
        windows->formneudesk().Button3Click();
        EXPECT_EQ(message(), QStringLiteral("Bitte geben Sie einen Namen ein.")) << typed.toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(deskNames().isEmpty());
        EXPECT_EQ(window->DBEdit2, QString());
        EXPECT_EQ(window->palette().color(QPalette::Window), colour);
        windows->formneudesk().close();
    }
}

} // namespace
} // namespace tavrin::test
