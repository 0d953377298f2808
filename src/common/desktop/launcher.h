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
// An unterminated quote runs to the end of the text.
QStringList splitArguments(const QString &text);

// How a target is opened.
enum class LaunchKind
{
    Execute,        // an executable file: started directly with the split arguments
    OpenWithDefault // documents, folders, URLs: handed to the desktop's default handler
};

struct LaunchPlan {
    LaunchKind kind = LaunchKind::OpenWithDefault;
    QString program;       // the file to execute, or the path or URL to open
    QStringList arguments; // only for Execute
    QString workingFolder; // only for Execute; empty keeps the current folder
};

// Decides how `path` with the parameter text `parameters` is opened. A name without "/" that
// is not a file in the current folder is looked up on PATH, as a shell would.
LaunchPlan planLaunch(const QString &path, const QString &parameters);

// Opens a target as planned. Returns whether the start was handed over: false for a path that
// names nothing (also a link whose target is gone) and for a program that cannot be started. What
// the default handler makes of a path that exists is its own affair.
bool launch(const LaunchPlan &plan);

} // namespace tavrin
