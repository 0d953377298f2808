// The desk program: refuses a second copy, sets up the desk window and runs until it is closed.
#include "common/platform/associatedicon.h"
#include "common/platform/singleinstance.h"
#include "common/platform/terminationrequest.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>

#include <cstdio>

namespace {

bool hasGraphicalSession()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// The windows ask for the font families they were designed with; these are free families with
// the same metrics.
void installFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (!hasGraphicalSession()) {
        std::fputs("tavrindesktop needs a graphical session (no DISPLAY is set).\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrindesktop"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrin Desktop"));

    const tavrin::SingleInstanceGuard guard(QStringLiteral("Tavrin Desktop"));
    if (!guard.acquired()) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tavrin Desktop"),
                        QStringLiteral("Tavrin Desktop läuft bereits!!!!!"), QMessageBox::Ok);
        box.exec();
        return 0;
    }

    installFontSubstitutions();
    tavrin::ensureIconTheme();

    tavrin::DeskApplication desk(QCoreApplication::applicationDirPath());
    tavrin::Formmain formmain(desk);
    QObject::connect(&formmain, &tavrin::Formmain::closed, &application, &QCoreApplication::quit);
    // A session end or kill closes the window the ordinary way, so the settings are written.
    tavrin::TerminationRequest termination;
    QObject::connect(&termination, &tavrin::TerminationRequest::requested, &formmain, &QWidget::close);

    formmain.FormCreate();
    formmain.showMaximized();
    return QApplication::exec();
}
