// The list of installed applications that the file wizard offers.

#include "desk/shortcuts/applicationchooser.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Only the first entry fills the middle field; the others leave it empty. The tests expect
// shownNames to keep the order of this list.
const QList<InstalledApplication> kApplications{
    {QStringLiteral("Firefox ESR"), QStringLiteral("firefox-esr"),
     QStringLiteral("/apps/firefox-esr.desktop")},
    {QStringLiteral("LibreOffice Calc"), {}, QStringLiteral("/apps/calc.desktop")},
    {QStringLiteral("LibreOffice Writer"), {}, QStringLiteral("/apps/writer.desktop")},
};

// All three entries are shown at first, and the choice is the first row. Typing "office" leaves
// Calc and Writer, so the choice moves to Calc, the new first row. Appending " wri" makes the
// filter text "office wri", which only Writer still matches. Return then accepts the dialog with
// Writer chosen.
TEST(ApplicationChooserTest, TypingFiltersTheListAndTheChoiceFollowsWhatIsShown)
{
    ApplicationChooser chooser(kApplications, QStringLiteral("Programm oder Datei auswählen"));
    chooser.show();
    EXPECT_EQ(chooser.shownNames(), (QStringList{"Firefox ESR", "LibreOffice Calc", "LibreOffice Writer"}));
    EXPECT_EQ(chooser.chosenPath(), QStringLiteral("/apps/firefox-esr.desktop"));

    // keyClicks types into the line edit key by key, so the filter reacts as it would to real
    // typing.
    QTest::keyClicks(chooser.filter(), QStringLiteral("office"));
    EXPECT_EQ(chooser.shownNames(), (QStringList{"LibreOffice Calc", "LibreOffice Writer"}));
    EXPECT_EQ(chooser.chosenPath(), QStringLiteral("/apps/calc.desktop"));

    QTest::keyClicks(chooser.filter(), QStringLiteral(" wri"));
    EXPECT_EQ(chooser.shownNames(), QStringList{"LibreOffice Writer"});
    QTest::keyClick(chooser.filter(), Qt::Key_Return);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.chosenPath(), QStringLiteral("/apps/writer.desktop"));
}

// Nothing matches "gimp", so chosenPath is empty rather than an entry that is no longer shown. The
// text is set directly and the dialog is never shown, so filtering also follows setText on a
// hidden chooser.
TEST(ApplicationChooserTest, NothingShownNothingChosen)
{
    ApplicationChooser chooser(kApplications, QString());
    chooser.filter()->setText(QStringLiteral("gimp"));
    EXPECT_TRUE(chooser.shownNames().isEmpty());
    EXPECT_EQ(chooser.chosenPath(), QString());
}

} // namespace
} // namespace tavrin
