#pragma once

#include <QString>

namespace tavrin {

// Which of Qt's platforms a program runs on in the user's session, decided before the application
// object is made (Qt reads QT_QPA_PLATFORM then).
//
// Both programs place their own windows, keep windows on top and, through the X window list,
// find and iconify other programs' windows; a Wayland compositor allows none of that to a native
// client. In a Wayland session that offers XWayland (DISPLAY is set) they therefore run on X
// through XWayland, where all of it works as under X11. Without any X display they run natively on
// Wayland with what works there. A platform the user chose with QT_QPA_PLATFORM is kept.

// The parts of the environment the choice depends on.
struct SessionEnvironment {
    QString qpaPlatform;    // QT_QPA_PLATFORM
    QString sessionType;    // XDG_SESSION_TYPE
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString display;        // DISPLAY
    // Whether the Wayland compositor's socket exists (WAYLAND_DISPLAY, or "wayland-0", in
    // XDG_RUNTIME_DIR, or an absolute WAYLAND_DISPLAY) and Qt's Wayland platform is installed.
    bool waylandSocketPresent = false;
    bool waylandPlatformInstalled = false;

    // The environment of this process.
    static SessionEnvironment current();
};

struct PlatformChoice {
    enum class Outcome
    {
        AsChosen,    // the user's QT_QPA_PLATFORM, or Qt's own choice on an X display
        ThroughX,    // a Wayland session with an X display: run on xcb
        WaylandOnly, // Wayland without an X display: run on Wayland, say what is missing
        NoSession,   // no display at all: end with a message
        NoWayland,   // Wayland without an X display, but it cannot be used: end with a message
    };
    Outcome outcome = Outcome::AsChosen;
    // The value QT_QPA_PLATFORM is to be set to; empty: it stays as it is.
    QString platform;
};

PlatformChoice choosePlatform(const SessionEnvironment &environment);

// Sets QT_QPA_PLATFORM for the choice. Returns the line for standard error that the outcome calls
// for (what is missing on Wayland alone, or why the program cannot start), empty when none;
// `program` begins the line.
QString applyPlatformChoice(const PlatformChoice &choice, const QString &program);

// Whether the program can go on to make its application object after the choice.
inline bool canStart(const PlatformChoice &choice)
{
    return choice.outcome != PlatformChoice::Outcome::NoSession &&
           choice.outcome != PlatformChoice::Outcome::NoWayland;
}

} // namespace tavrin
