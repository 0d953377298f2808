/*
 * Decides whether a .desktop launcher may run its command without the user's consent, and supports
 * the consent step. launcherFileFacts resolves links and reads the owner, executability and medium
 * with stat and access. launcherTrust weighs those facts against the XDG application and autostart
 * folders and the running user. launchNeedsConsent applies this to a plan from planLaunch, and
 * markLauncherTrusted turns a consent into a lasting executable bit. shellQuoted and
 * shownCommandLines render a plan's commands for the user to read before deciding.
 */
#include "common/desktop/launchertrust.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// The existing folders among `locations`, each with `child` appended and links resolved.
QStringList existingFolders(const QStringList &locations, const QString &child)
{
    QStringList folders;
    for (const QString &location : locations) {
        // canonicalFilePath is empty for a folder that does not exist, and two locations that
        // resolve to the same folder are kept only once.
        const QString folder = QFileInfo(location + QLatin1Char('/') + child).canonicalFilePath();
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

bool isBelowAny(const QString &path, const QStringList &folders)
{
    for (const QString &folder : folders) {
        // The added slash makes /a/applications match /a/applications/x.desktop but not
        // /a/applications-old/x.desktop; a path equal to the folder itself is not below it.
        const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (path.startsWith(prefix))
            return true;
    }
    return false;
}

// File systems that keep no Unix owner and mode: every file shows the mount's owner and,
// usually, the executable bit.
bool keepsNoUnixPermissions(const QByteArray &type)
{
    static const QByteArray kTypes[] = {"vfat",  "msdos",   "exfat",   "ntfs",
                                        "ntfs3", "fuseblk", "iso9660", "udf"};
    // The comparison is exact and case-sensitive against the type name QStorageInfo reports.
    for (const QByteArray &known : kTypes)
        if (type == known)
            return true;
    return false;
}

bool printsAsItself(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    // Among the space separators only the plain space passes, so a no-break space counts as not
    // printing as itself and shellQuoted escapes it.
    case QChar::Separator_Space:
        return c == QLatin1Char(' ');
    default:
        return true;
    }
}

bool isPlainWordCharacter(QChar c)
{
    // A word made only of these characters is shown bare by shellQuoted.
    return (c.isLetterOrNumber() && printsAsItself(c)) || QStringLiteral("@%+=:,./_-").contains(c);
}

} // namespace

TrustedLauncherFolders TrustedLauncherFolders::fromEnvironment()
{
    TrustedLauncherFolders folders;
    folders.applicationFolders =
        existingFolders(QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation),
                        QStringLiteral("applications"));
    folders.autostartFolders =
        existingFolders(QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation),
                        QStringLiteral("autostart"));
    return folders;
}

LauncherFileFacts launcherFileFacts(const QString &path)
{
    LauncherFileFacts facts;
    const QFileInfo info(path);
    facts.canonicalPath = info.canonicalFilePath();
    if (facts.canonicalPath.isEmpty())
        return facts;
    struct stat status {};
    const QByteArray native = QFile::encodeName(facts.canonicalPath);
    // A failed stat clears canonicalPath, so the file is treated as missing and launcherTrust
    // answers Ask.
    if (::stat(native.constData(), &status) != 0) {
        facts.canonicalPath.clear();
        return facts;
    }
    facts.ownerId = status.st_uid;
    // S_ISREG keeps folders out, whose x bit means search, and access asks the kernel whether this
    // process may execute the file.
    facts.executableForUser = S_ISREG(status.st_mode) && ::access(native.constData(), X_OK) == 0;
    facts.onRemovableMedia =
        isBelowAny(facts.canonicalPath, {QStringLiteral("/media"), QStringLiteral("/run/media")}) ||
        keepsNoUnixPermissions(QStorageInfo(facts.canonicalPath).fileSystemType());
    return facts;
}

LauncherTrust launcherTrust(const LauncherFileFacts &facts, const TrustedLauncherFolders &folders,
                            uint userId)
{
    if (facts.canonicalPath.isEmpty())
        return LauncherTrust::Ask;
    // The folder test comes first and ignores owner and mode, so any launcher below an application
    // or autostart folder is trusted.
    if (isBelowAny(facts.canonicalPath, folders.applicationFolders) ||
        isBelowAny(facts.canonicalPath, folders.autostartFolders))
        return LauncherTrust::Trusted;
    // Owner id 0 is root.
    const bool ownedByUserOrRoot = facts.ownerId == userId || facts.ownerId == 0;
    if (facts.executableForUser && ownedByUserOrRoot && !facts.onRemovableMedia)
        return LauncherTrust::Trusted;
    return LauncherTrust::Ask;
}

LauncherTrust launcherTrust(const QString &path)
{
    return launcherTrust(launcherFileFacts(path), TrustedLauncherFolders::fromEnvironment(), ::geteuid());
}

bool launchNeedsConsent(const QString &path, const LaunchPlan &plan)
{
    // The cheap tests come first; launcherTrust then reads the file and the environment again.
    return plan.kind == LaunchKind::Execute && isLauncherFile(path) &&
           launcherTrust(path) == LauncherTrust::Ask;
}

bool markLauncherTrusted(const QString &path)
{
    const LauncherFileFacts facts = launcherFileFacts(path);
    // A file the user does not own, or one on removable media, keeps its mode, and the consent
    // holds for this one run.
    if (facts.canonicalPath.isEmpty() || facts.onRemovableMedia || facts.ownerId != ::geteuid())
        return false;
    const QByteArray native = QFile::encodeName(facts.canonicalPath);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Masking with 07777 keeps the existing permission, setuid, setgid and sticky bits and adds
    // only the owner's execute bit.
    if (::chmod(native.constData(), (status.st_mode & 07777) | S_IXUSR) != 0)
        return false;
    // The rule itself decides the answer after the change, so a chmod that succeeds without making
    // the file trusted still gives false.
    return launcherTrust(path) == LauncherTrust::Trusted;
}

QString shellQuoted(const QString &word)
{
    // An empty word must still show as one word.
    if (word.isEmpty())
        return QStringLiteral("''");
    bool plain = true;
    bool printable = true;
    for (const QChar c : word) {
        plain = plain && isPlainWordCharacter(c);
        printable = printable && printsAsItself(c);
    }
    if (plain)
        return word;
    if (printable) {
        QString quoted = word;
        // Each ' closes the quote, adds an escaped quote and opens it again: it's becomes
        // 'it'\''s'.
        quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
    QString quoted = QStringLiteral("$'");
    for (const QChar c : word) {
        if (c == QLatin1Char('\n'))
            quoted += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            quoted += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            quoted += QStringLiteral("\\r");
        else if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            quoted += QLatin1Char('\\') + c;
        else if (!printsAsItself(c))
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + QLatin1Char('\'');
}

QStringList shownCommandLines(const LaunchPlan &plan)
{
    if (plan.kind != LaunchKind::Execute)
        return {};
    const auto line = [](const QStringList &command) {
        QStringList words;
        for (const QString &word : command)
            words << shellQuoted(word);
        return words.join(QLatin1Char(' '));
    };
    // The first line joins program and arguments; each further start already holds its program as
    // its first word.
    QStringList lines{line(QStringList{plan.program} + plan.arguments)};
    for (const QStringList &command : plan.furtherStarts)
        lines << line(command);
    return lines;
}

} // namespace tavrin
