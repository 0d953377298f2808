// The delete-desk window: the last desk stays, the default desk is cleared, the last desk in table
// order is current afterwards.
#include "desksfixture.h"

#include "desk/desks/formloeschendesk.h"
#include "desk/desks/formstart.h"
#include "desk/store/desktable.h"
#include "desk/store/sqlite.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tavrin::test {
namespace {

// One row of the delete test, in this order: the desks added in table order, the desk shown when
// the delete window opens, the default desk, the message expected, the desk names left, the desk
// current afterwards and the default desk afterwards.
struct DeleteCase {
    const char *label;
    QStringList desks;
    QString current;
    QString defaultDesk;
    QString message;
    QStringList desksAfter;
    QString currentAfter;
    QString defaultAfter;
};

class DeleteDesk : public DesksFixture, public testing::WithParamInterface<DeleteCase> {};

// Each case opens the delete window from the desk menu with the settings window open under it,
// confirms, and compares the table, the desk window, the default desk and the settings window with
// the row.
TEST_P(DeleteDesk, DeletesTheCurrentDeskOrRefuses)
{
    const DeleteCase &c = GetParam();
    for (const QString &desk : c.desks)
        addDesk(desk);
    createWindows();
    showDesk(c.current);
    app->Editdefaultdesk = c.defaultDesk;
    windows->formstart().show();
    window->Lschen2->trigger();
    Formloeschendesk &form = windows->formloeschendesk();
    ASSERT_TRUE(form.isVisible());
    // The window names the desk it will delete, which is the one shown.
    EXPECT_EQ(form.Label3->text(), c.current);
    // JvXPButton1 confirms the delete; JvXPButton2 (below) closes the window without deleting.
    QTest::mouseClick(form.JvXPButton1, Qt::LeftButton);

    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(deskNames(), c.desksAfter);
    EXPECT_EQ(window->DBEdit2, c.currentAfter);
    // The list box keeps the shown desk only where the table does. For example, "theLastDesk"
    // refuses and keeps Alpha, while "anotherDesk" drops gamma.
    EXPECT_EQ(window->ListBox1.contains(c.current), c.desksAfter.contains(c.current));
    EXPECT_EQ(app->Editdefaultdesk, c.defaultAfter);
    // The settings window under it shows the desks and the default desk as they are now.
    EXPECT_EQ(windows->formstart().ComboBox1->count(), c.desksAfter.size());
    EXPECT_EQ(windows->formstart().ComboBox1->currentText(), c.currentAfter);
    EXPECT_EQ(windows->formstart().Edit1->text(), c.defaultAfter.isEmpty() ? u"Keine"_qs : c.defaultAfter);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// In "theDefaultDesk", deleting Alpha out of Alpha, gamma, beta leaves gamma, beta, makes beta
// current and clears the default, so Edit1 shows "Keine". In "theDefaultInOtherCase" the default
// "ALPHA" differs in case from "Alpha", so the default is kept and the plain message is shown.
INSTANTIATE_TEST_SUITE_P(
    Desks, DeleteDesk,
    testing::Values(
        DeleteCase{"theLastDesk", {"Alpha"}, "Alpha", "Alpha", "Der letzte Desktop kann nicht gelöscht werden.",
                   {"Alpha"}, "Alpha", "Alpha"},
        DeleteCase{"theDefaultDesk", {"Alpha", "gamma", "beta"}, "Alpha", "Alpha",
                   "Der Standard Desktop wurde gelöscht.\nBitte wählen Sie einen neuen Standard Desktop.",
                   {"gamma", "beta"}, "beta", ""},
        DeleteCase{"anotherDesk", {"Alpha", "gamma", "beta"}, "gamma", "Alpha", "Der Desktop wurde gelöscht.",
                   {"Alpha", "beta"}, "beta", "Alpha"},
        DeleteCase{"theDefaultInOtherCase", {"Alpha", "gamma", "beta"}, "Alpha", "ALPHA",
                   "Der Desktop wurde gelöscht.", {"gamma", "beta"}, "beta", "ALPHA"}),
    [](const auto &info) { return std::string(info.param.label); });

class DeleteDeskWindow : public DesksFixture {};

TEST_F(DeleteDeskWindow, AbbrechenDeletesNothingAndTheDeskNameShowsLiterally)
{
    // The tags in this name check that Label3 shows the text as typed rather than as markup.
    addDesk(QStringLiteral("<b>Büro</b>"));
    addDesk(QStringLiteral("beta"));
    createWindows();
    showDesk(QStringLiteral("<b>Büro</b>"));
    windows->Lschen2Click();
    Formloeschendesk &form = windows->formloeschendesk();
    EXPECT_EQ(form.Label3->textFormat(), Qt::PlainText);
    QTest::mouseClick(form.JvXPButton2, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(deskNames(), (QStringList{"<b>Büro</b>", "beta"}));
}

// A failed delete must leave both the table and the default desk untouched.
TEST_F(DeleteDeskWindow, ADeleteThatFailsKeepsTheDefaultDeskAndSaysNothingDeleted)
{
    addDesk(QStringLiteral("Alpha"));
    addDesk(QStringLiteral("beta"));
    createWindows();
    showDesk(QStringLiteral("Alpha"));
    app->Editdefaultdesk = QStringLiteral("Alpha");
    windows->Lschen2Click();
    {
        // Another program holds the table: the delete fails after the store's wait.
        sqlite::Database other;
        // A second connection to the same database file takes an exclusive lock, so the store
        // cannot write until ROLLBACK releases it inside the block.
        other.open(table().databasePath());
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        QTest::mouseClick(windows->formloeschendesk().JvXPButton1, Qt::LeftButton);
        other.exec(QStringLiteral("ROLLBACK"));
    }
    // The failure shows exactly one error box and no message.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(message(), QString());
    EXPECT_EQ(deskNames(), (QStringList{"Alpha", "beta"}));
    EXPECT_EQ(app->Editdefaultdesk, QStringLiteral("Alpha"));
}

} // namespace
} // namespace tavrin::test
