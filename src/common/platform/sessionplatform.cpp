/*
 * Chooses the Qt platform plugin before the application starts. SessionEnvironment::current()
 * gathers the session variables, whether a Wayland socket exists and whether Qt's Wayland plugin
 * is installed. choosePlatform() turns these into an outcome without touching the process.
 * applyPlatformChoice() sets QT_QPA_PLATFORM and returns a warning or error text for the user, so
 * it must run before the QGuiApplication is made, when Qt reads that variable.
 */
#include "common/platform/sessionplatform.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace tavrin {

namespace {

bool isWaylandSession(const SessionEnvironment &environment)
{
    // Wayland when XDG_SESSION_TYPE says so in any case, or whenever WAYLAND_DISPLAY is set.
    return environment.sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 ||
           !environment.waylandDisplay.isEmpty();
}

} // namespace

SessionEnvironment SessionEnvironment::current()
{
    SessionEnvironment environment;
    environment.qpaPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    environment.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    environment.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    environment.display = qEnvironmentVariable("DISPLAY");

    // Without WAYLAND_DISPLAY the usual first socket name, wayland-0, is tried.
    const QString socketName =
        environment.waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : environment.waylandDisplay;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative name is joined to XDG_RUNTIME_DIR; without that folder it stays relative and is
    // then counted as absent.
    const QString socket = QDir::isAbsolutePath(socketName) || runtimeDir.isEmpty()
                               ? socketName
                               : QDir(runtimeDir).filePath(socketName);
    environment.waylandSocketPresent = QDir::isAbsolutePath(socket) && QFileInfo::exists(socket);

    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    // Any file matching libqwayland*.so in the plugins' platforms folder counts as installed.
    environment.waylandPlatformInstalled =
        !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
    return environment;
}

PlatformChoice choosePlatform(const SessionEnvironment &environment)
{
    using Outcome = PlatformChoice::Outcome;
    // A platform the user set in QT_QPA_PLATFORM is always kept.
    if (!environment.qpaPlatform.isEmpty())
        return {Outcome::AsChosen, {}};
    const bool wayland = isWaylandSession(environment);
    // DISPLAY ":0" with a Wayland session gives ThroughX and xcb; DISPLAY without Wayland gives a
    // default-made choice with no platform.
    if (!environment.display.isEmpty())
        return wayland ? PlatformChoice{Outcome::ThroughX, QStringLiteral("xcb")} : PlatformChoice{};
    if (!wayland)
        return {Outcome::NoSession, {}};
    if (!environment.waylandSocketPresent || !environment.waylandPlatformInstalled)
        return {Outcome::NoWayland, {}};
    return {Outcome::WaylandOnly, QStringLiteral("wayland")};
}

QString applyPlatformChoice(const PlatformChoice &choice, const QString &program)
{
    // An empty platform leaves the environment as it is.
    if (!choice.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.platform.toLocal8Bit());
    switch (choice.outcome) {
    case PlatformChoice::Outcome::AsChosen:
    case PlatformChoice::Outcome::ThroughX:
        return {};
    case PlatformChoice::Outcome::WaylandOnly:
        return program + QStringLiteral(": running on Wayland without an X display (XWayland): the program "
                                        "cannot place its windows or keep them on top, cannot hide or "
                                        "iconify other programs' windows and cannot see their window list.");
    case PlatformChoice::Outcome::NoSession:
        return program + QStringLiteral(" needs a graphical session (no DISPLAY is set).");
    case PlatformChoice::Outcome::NoWayland:
        return program +
               QStringLiteral(": a Wayland session without an X display, and Wayland cannot be used "
                              "(no compositor socket, or Qt's Wayland platform is not installed); "
                              "start XWayland or set DISPLAY.");
    }
    // Reached only for a value outside the enumerators handled above.
    return {};
}

} // namespace tavrin
