#pragma once

#include "common/desktop/launcher.h"

#include <QString>
#include <QStringList>

namespace tavrin {

// Which launcher files (.desktop) may run their command without asking the user first.
//
// A launcher file names a program to run under any name and icon it likes: a download called
// "Rechnung.pdf" with a document icon can run anything. As the Linux desktops do, a launcher runs
// at once only where it is trusted:
//   - it lies in an application folder ($XDG_DATA_HOME/applications, each
//     $XDG_DATA_DIRS/*/applications) or an autostart folder ($XDG_CONFIG_HOME/autostart, each
//     $XDG_CONFIG_DIRS/*/autostart), or in a subfolder of one; or
//   - it is executable for the user (the desktops' mark of trust, "Allow Launching") and owned by
//     the user or by root, and it does not lie on removable media, where every file carries the
//     executable bit whoever made it.
// Links are followed: the file that counts is the one the path finally names. Any other launcher
// is run only after the user said yes.

// The folders whose launcher files, in them or in any subfolder, are trusted.
struct TrustedLauncherFolders {
    QStringList applicationFolders;
    QStringList autostartFolders;

    // The folders named by the XDG variables (with their defaults where a variable is unset),
    // links resolved.
    static TrustedLauncherFolders fromEnvironment();
};

// What the rule looks at in a launcher file.
struct LauncherFileFacts {
    QString canonicalPath;          // the file the path names, links resolved; empty: no such file
    uint ownerId = 0;               // the owner's user id
    bool executableForUser = false; // the user may execute it
    bool onRemovableMedia = false;  // below /media or /run/media, or on a file system without
                                    // Unix permissions (FAT, exFAT, NTFS, ISO 9660, UDF)
};

// The facts of the file at `path`, as the running user sees them.
LauncherFileFacts launcherFileFacts(const QString &path);

enum class LauncherTrust
{
    Trusted, // runs at once
    Ask      // runs only after the user's yes
};

// The rule above for a file with `facts`, the trusted `folders` and the running user `userId`.
LauncherTrust launcherTrust(const LauncherFileFacts &facts, const TrustedLauncherFolders &folders,
                            uint userId);
// The same for the file at `path`, the folders of the environment and the running user.
LauncherTrust launcherTrust(const QString &path);

// Whether running `plan` for the shortcut target `path` needs the user's yes first: `path` is a
// launcher file whose plan starts a program and the launcher is not trusted. A broken launcher
// needs none (it runs nothing and keeps its own message), nor does a link entry (it opens its
// address with the default handler, as a document would be).
bool launchNeedsConsent(const QString &path, const LaunchPlan &plan);

// Sets the user's executable bit on the launcher file at `path` (links followed), so that this
// program and the desktops count it as trusted from now on. Only where the user owns the file and
// it does not lie on removable media; true when the launcher is trusted afterwards. False means
// the user's yes holds for this one run only.
bool markLauncherTrusted(const QString &path);

// A word written so that a POSIX shell (and splitArguments) reads it back as exactly this one
// word: as it is when it holds only letters, digits and @%+=:,./_- ; else in single quotes;
// a word with characters that do not print (line breaks, tabs, direction marks, other control or
// format characters) in $'...' with each such character escaped (\n, \t, \r, \uXXXX), so that
// nothing of the command hides from the reader.
QString shellQuoted(const QString &word);

// The commands of an executing plan as shown to the user before it runs: one line per start, the
// program then its arguments, each word shellQuoted. Empty for a plan that executes nothing.
QStringList shownCommandLines(const LaunchPlan &plan);

} // namespace tavrin
