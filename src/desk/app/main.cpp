// The desk program: hands a second start over to the running copy, sets up the desk window and
// runs until it is closed.
#include "common/desktop/associatedicon.h"
#include "common/lang/messagekeys.h"
#include "common/platform/instancehandover.h"
#include "common/platform/interruptedupdate.h"
#include "common/platform/programstart.h"
#include "common/platform/sessionplatform.h"
#include "common/platform/singleinstance.h"
#include "common/platform/terminationrequest.h"
#include "common/ui/accelerators.h"
#include "common/ui/controlnames.h"
#include "common/ui/fonts.h"
#include "common/ui/openerfocus.h"
#include "desk/desks/deskwindows.h"
#include "desk/desks/dialogservices.h"
#include "desk/shortcuts/browseservice.h"
#include "desk/shortcuts/shortcutcommands.h"
#include "desk/tools/alarmclock.h"
#include "desk/tools/bell.h"
#include "desk/tools/helpviewer.h"
#include "desk/tools/tools.h"
#include "desk/store/snapshots.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskkeyboard.h"
#include "desk/window/formmain.h"
#include "desk/window/secondstart.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    // In a Wayland session the desk runs through XWayland where it can; see sessionplatform.h.
    const tavrin::PlatformChoice platform = tavrin::choosePlatform(tavrin::SessionEnvironment::current());
    const QString platformNote = tavrin::applyPlatformChoice(platform, QStringLiteral("tavrindesktop"));
    if (!platformNote.isEmpty())
        std::fprintf(stderr, "%s\n", platformNote.toLocal8Bit().constData());
    if (!tavrin::canStart(platform))
        return 1;
    const tavrin::FontConfigurationPreload fontConfiguration;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrindesktop"));
    // Desktops match the windows to the installed menu entry (its name and icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tavrindesktop"));

    // A second start hands over to the running copy, which shows its desk window; the box only
    // where that copy does not answer.
    const tavrin::SingleInstanceGuard guard(QStringLiteral("Tavrin Desktop"));
    if (guard.state() == tavrin::SingleInstanceGuard::State::HeldElsewhere) {
        if (tavrin::InstanceHandOver::askRunningCopy(guard.handOverPath()))
            return 0;
        const QString text = tavrin::DeskApplication(QCoreApplication::applicationDirPath())
                                 .startupMessageText(tavrin::msg::mssrunning);
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tavrin Desktop"), text, QMessageBox::Ok);
        box.exec();
        return 0;
    }
    tavrin::InstanceHandOver handOver;
    if (guard.acquired() && !handOver.listen(guard.handOverPath()))
        std::fprintf(stderr, "tavrindesktop: %s cannot be made; a second start cannot hand over to this one.\n",
                     qPrintable(guard.handOverPath()));
    if (guard.state() == tavrin::SingleInstanceGuard::State::Unusable)
        std::fprintf(stderr, "tavrindesktop: the lock file %s cannot be used (%s); starting without the guard "
                             "against a second copy.\n",
                     qPrintable(guard.lockFilePath()), qPrintable(guard.problem()));

    tavrin::installFontSubstitutions();
    tavrin::AcceleratorKeeper accelerators;
    application.installEventFilter(&accelerators);
    tavrin::ControlNameKeeper controlNames;
    application.installEventFilter(&controlNames);
    const tavrin::FontDatabasePreload fontDatabase(tavrin::Formmain::startupFontFamilies());
    tavrin::ensureIconTheme();

    tavrin::DeskApplication desk(QCoreApplication::applicationDirPath());
    desk.snapshots().removeLeftovers(); // what an interrupted snapshot or import left

    // A folder an update left half-done is repaired by the updater before the desk runs from it;
    // the question is asked in the user's language.
    const tavrin::InterruptedUpdateServices repairServices{
        [](const QString &text) {
            return QMessageBox::question(nullptr, QStringLiteral("Tavrin Desktop"),
                                         QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))) ==
                   QMessageBox::Yes;
        },
        &tavrin::startDetachedProgram};
    if (tavrin::hasInterruptedUpdate(desk.programDir())) {
        desk.readSettings(); // with the language file of the settings
        if (tavrin::offerToRepairInterruptedUpdate(desk.programDir(), repairServices, desk.language()))
            return 0;
    }
    tavrin::HelpViewer help(desk);
    desk.setHelpService(&help);
    tavrin::Formmain formmain(desk);
    // A window that closes gives the focus back to the one that opened it, at last to the desk
    // window and its shortcut.
    const tavrin::OpenerFocus openerFocus(formmain, [&formmain] { formmain.keyboard()->restoreFocus(); });
    tavrin::QtDeskDialogs dialogs;
    tavrin::DeskWindows deskWindows(desk, formmain, dialogs);
    const tavrin::SystemClock clock;
    tavrin::DesktopBell bell;
    tavrin::Tools tools(desk, formmain, clock, bell);
    tavrin::DialogBrowseService browse;
    tavrin::ShortcutCommands shortcuts(
        desk, formmain, browse,
        tavrin::settingsDeskList([&deskWindows] { return deskWindows.builtFormstart(); }, formmain));
    QObject::connect(&formmain, &tavrin::Formmain::closed, &application, &QCoreApplication::quit);
    // A second start shows a hidden desk window, or brings the window the user works in to the front.
    tavrin::SecondStartAnswer secondStart(formmain);
    QObject::connect(&handOver, &tavrin::InstanceHandOver::showRequested, &secondStart,
                     &tavrin::SecondStartAnswer::answer);
    // A session end or kill closes the window the ordinary way, so the settings are written.
    tavrin::TerminationRequest termination;
    QObject::connect(&termination, &tavrin::TerminationRequest::requested, &formmain,
                     &tavrin::Formmain::endOnRequest);

    formmain.FormCreate();
    if (formmain.hasClosed())
        return 0; // told to end while an error box of the start-up was open
    formmain.showOnMonitors();
    deskWindows.FormCreate();
    if (guard.state() == tavrin::SingleInstanceGuard::State::Unusable)
        desk.ShowMessageWindow(desk.language().GetMessageText(tavrin::msg::msslock) + QLatin1Char('\n') +
                               guard.lockFilePath() + QLatin1Char('\n') + guard.problem());
    return QApplication::exec();
}
