// Every help entry point of the desk program asks the help service for its context number: the
// main menu, the calendar menu, the settings window and each dialog's help button.
#include "programwindows.h"

#include "common/ui/helpbutton.h"
#include "desk/desks/deskwindows.h"
#include "desk/desks/dialogservices.h"
#include "desk/desks/formback.h"
#include "desk/desks/formdefaultdesk.h"
#include "desk/desks/formdeskumb.h"
#include "desk/desks/formloeschendesk.h"
#include "desk/desks/formneudesk.h"
#include "desk/desks/formsprache.h"
#include "desk/desks/formstart.h"
#include "desk/shortcuts/browseservice.h"
#include "desk/shortcuts/formshortcut.h"
#include "desk/tools/calendarpanel.h"
#include "desk/tools/formalarm.h"
#include "desk/tools/helppages.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTest>

#include <functional>

namespace tavrin::test {
namespace {

// HelpEntryPoints adds nothing to ProgramWindows: it gives these tests their own suite name and
// reuses every window that fixture builds, along with the inherited `help` recorder of requested
// context numbers.
class HelpEntryPoints : public ProgramWindows {};

// One row of kEntryPoints: the window name as ProgramWindows::window knows it, the object name of
// the control inside that window, and the context number that using the control must send.
struct EntryPoint {
    const char *window;
    const char *control; // a button (clicked) or a menu item (triggered)
    // Besides being the number sent, it must also be listed in kHelpContexts, the list the
    // help-page tests check the page files against.
    int context;
};

// The help entry points of the desk program.
const EntryPoint kEntryPoints[] = {
    {"Formmain", "Hilfe1", 100},    // main menu "Hilfe"
    {"Formstart", "btnhilfe", 100}, // settings window "Hilfe"
    {"Formmain", "Hilfe2", 300},    // calendar menu "Hilfe"
    {"Formneudesk", "SpeedButton2", 400},
    {"Formdeskumb", "SpeedButton1", 500},
    {"Formback", "SpeedButton1", 600}, // page "Bild"
    {"Formback", "SpeedButton2", 700}, // page "Farben"
    {"Formdefaultdesk", "SpeedButton1", 800},
    {"Formalarm", "SpeedButton1", 900},
    {"Formshortcut", "SpeedButton1", 1000}, // file wizard, first page
    {"Formvertrauen", "SpeedButton1", 1100}, // the question before an unknown launcher runs
    {"Formsicherung", "SpeedButton1", 1200}, // the snapshots window
};

TEST_F(HelpEntryPoints, EachAsksForItsContextNumber)
{
    for (const EntryPoint &entry : kEntryPoints) {
        SCOPED_TRACE(std::string(entry.window) + "." + entry.control);
        QWidget *owner = window(QString::fromLatin1(entry.window));
        ASSERT_NE(owner, nullptr);
        const QString control = QString::fromLatin1(entry.control);
        // Requests are counted against the size before this entry, so requests from SetUp or from
        // earlier entries don't matter: exactly one new request must appear per control.
        const std::size_t before = help.requests().size();
        // A name is looked up as a button first and clicked with the mouse; only if no button has
        // that name is a QAction of that name triggered, as for the menu items Hilfe1 and Hilfe2
        // of Formmain.
        if (auto *button = owner->findChild<QAbstractButton *>(control)) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (auto *item = owner->findChild<QAction *>(control)) {
            item->trigger();
        } else {
            ADD_FAILURE() << "no such control";
            // Skipping the checks reports a missing control once and lets the loop go on to the
            // next row.
            continue;
        }
        // ASSERT ends the test here, because with no request or more than one, back() would not
        // belong to this entry.
        ASSERT_EQ(help.requests().size(), before + 1);
        EXPECT_EQ(help.requests().back(), entry.context);
        EXPECT_NE(std::find(kHelpContexts.begin(), kHelpContexts.end(), entry.context), kHelpContexts.end());
    }
}

// Checks the reverse direction: each HelpButton of these windows must have a row. Formloeschendesk
// and Formsprache have no rows, so they pass only while they hold no HelpButton of their own.
TEST_F(HelpEntryPoints, EveryHelpButtonOfTheseWindowsIsInTheTable)
{
    for (const char *name : {"Formmain", "Formstart", "Formneudesk", "Formdeskumb", "Formloeschendesk",
                             "Formsprache", "Formback", "Formdefaultdesk", "Formalarm", "Formshortcut",
                             "Formvertrauen", "Formsicherung"}) {
        SCOPED_TRACE(name);
        QWidget *owner = window(QString::fromLatin1(name));
        for (const HelpButton *button : owner->findChildren<HelpButton *>()) {
            // findChildren also returns buttons of separate windows parented to owner; window()
            // gives the top-level window the button sits in, so those buttons are left to the
            // check of their own window.
            if (button->window() != owner)
                continue; // a button of another window owned by this one
            const auto listed =
                std::find_if(std::begin(kEntryPoints), std::end(kEntryPoints), [&](const EntryPoint &e) {
                    return QString::fromLatin1(e.window) == QString::fromLatin1(name) &&
                           QString::fromLatin1(e.control) == button->objectName();
                });
            EXPECT_NE(listed, std::end(kEntryPoints)) << name << '.' << button->objectName().toStdString();
        }
    }
}

// The "Extras" menu must hold exactly Alarm1, Kalender1 and Rechner1, in that order and each with
// an icon, and each item must do its job.
TEST_F(HelpEntryPoints, TheMainMenuItemsOfTheToolsWork)
{
    EXPECT_EQ(formmain->Tools1->title(), QStringLiteral("Extras"));
    const QList<QAction *> extras = formmain->Tools1->actions();
    ASSERT_EQ(extras.size(), 3);
    EXPECT_EQ(extras[0], formmain->Alarm1);
    EXPECT_EQ(extras[1], formmain->Kalender1);
    EXPECT_EQ(extras[2], formmain->Rechner1);
    for (QAction *item : extras)
        EXPECT_FALSE(item->icon().isNull()) << item->objectName().toStdString();

    formmain->Alarm1->trigger();
    // Two windows, because ProgramWindows::SetUp already opened one through Alarm1Click.
    EXPECT_EQ(tools->alarmWindows().size(), 2u);
    EXPECT_TRUE(tools->alarmWindows().back()->isVisible());

    formmain->show();
    formmain->Kalender1->trigger();
    EXPECT_TRUE(tools->panelcal()->isVisible());

    int calculatorRuns = 0;
    // The dialog runner is replaced by a counter, so the calculator dialog is counted instead of
    // run. The single trigger must reach it exactly once.
    tools->setDialogRunner([&](QDialog &) { ++calculatorRuns; });
    formmain->Rechner1->trigger();
    EXPECT_EQ(calculatorRuns, 1);
}

} // namespace
} // namespace tavrin::test
