#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// The folder part of a target path: the text up to the last "/", with that "/" dropped unless it
// is the first character or follows another "/". "/opt/editor/edit" gives "/opt/editor",
// "/edit" gives "/", "/data/letters/" gives "/data/letters", a bare name gives "".
QString startFolderOf(const QString &path);

// Splits a parameter text into arguments the way a POSIX shell splits words, without any
// expansion: blanks separate words; '...' keeps everything literally; "..." keeps blanks and
// honours \" \\ \$ \` inside; a backslash outside quotes takes the next character literally.
// An unterminated quote runs to the end of the text; `quoteLeftOpen`, when given, tells whether
// there was one.
QStringList splitArguments(const QString &text, bool *quoteLeftOpen = nullptr);

// How a target is opened.
enum class LaunchKind
{
    Execute,         // an executable file or a launcher file's application: started directly
    OpenWithDefault, // documents, folders, URLs: handed to the desktop's default handler
    Broken           // a launcher file that cannot start anything (see `failure`)
};

struct LaunchPlan {
    LaunchKind kind = LaunchKind::OpenWithDefault;
    QString program;       // the file to execute, or the path or URL to open
    QStringList arguments; // only for Execute
    QString workingFolder; // only for Execute; empty keeps the current folder
    // Execute only: further starts, each the program then its arguments, for a launcher whose
    // application takes one file (%f, %u) and is given several.
    QList<QStringList> furtherStarts;
    QString failure; // Broken only: what is wrong with the launcher file, for standard error
};

// What else a launch is given besides the target and its parameter text.
struct LaunchOptions {
    // Paths dropped onto the shortcut: they follow the parameters as further arguments (for a
    // launcher file, as further files).
    QStringList droppedPaths;
    // The interface language as a locale name ("de", "en", "es") for a launcher's %c.
    QString locale;
    // The value of $TERMINAL, which names the user's terminal for Terminal=true launchers.
    QString terminalVariable;
};

// The terminal that runs a Terminal=true launcher's command, as the program and the arguments
// that come before the command: the terminal named by `terminalVariable` ($TERMINAL, split like
// parameters) when it is found, else Debian's x-terminal-emulator; both get "-e" and then the
// command. Empty when neither is found.
QStringList terminalCommand(const QString &terminalVariable);

// Whether `path` names a launcher file: an existing file whose name ends in ".desktop".
bool isLauncherFile(const QString &path);

// Decides how `path` with the parameter text `parameters` is opened. A name without "/" that
// is not a file in the current folder is looked up on PATH, as a shell would. A launcher file
// (executable or not) of Type=Application starts its application as the desktop would: its Exec
// with the field codes expanded (the parameters, split like a shell splits words, and the dropped
// paths are the files), TryExec and the program looked up, in its Path (else the home folder),
// through the terminal when Terminal=true; Hidden and NoDisplay do not matter. Type=Link opens its
// URL. Any other launcher file, or one that lacks what its type needs, is Broken.
LaunchPlan planLaunch(const QString &path, const QString &parameters, const LaunchOptions &options = {});

// Opens a target as planned. False when a start could not be handed over (a path that names
// nothing, also a link whose target is gone; a broken launcher; a program that cannot be started;
// no handler); the caller tells the user. What the default handler makes of a path that exists is
// its own affair.
bool launch(const LaunchPlan &plan);

} // namespace tavrin
