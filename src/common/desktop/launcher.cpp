/*
 * Turns a shortcut target and its parameter text into a LaunchPlan, then carries the plan out.
 * planLaunch sends .desktop files to planLauncherFile, which reads the entry, checks Type,
 * TryExec, Exec and Terminal, and builds one or more commands. Any other path becomes either a
 * direct start of an executable or a hand-off to the desktop's default handler. splitArguments and
 * startFolderOf give the arguments and working folder for direct starts, and terminalCommand gives
 * the prefix for Terminal=true. launch reads nothing but the plan, so a plan can be inspected
 * before it runs.
 */
#include "common/desktop/launcher.h"

#include "common/desktop/desktopentry.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tavrin {

QString startFolderOf(const QString &path)
{
    qsizetype end = path.lastIndexOf(QLatin1Char('/')) + 1; // length of the kept text
    // The character tested is the one before the last slash. For "a//b" the last slash is at index
    // 2, end is 3 and index 1 is also '/', so both slashes stay and "a//" results.
    if (end > 1 && path.at(end - 2) != QLatin1Char('/'))
        --end;
    return path.left(end);
}

QStringList splitArguments(const QString &text, bool *quoteLeftOpen)
{
    QStringList words;
    QString word;
    // inWord is set by any non-blank character, quotes included, so '' or "" gives one empty
    // argument rather than none.
    bool inWord = false;
    enum class Quote
    {
        None,
        Single,
        Double
    } quote = Quote::None;

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (quote) {
        case Quote::Single:
            if (c == QLatin1Char('\''))
                quote = Quote::None;
            else
                word += c;
            break;
        case Quote::Double:
            if (c == QLatin1Char('"')) {
                quote = Quote::None;
            } else if (c == QLatin1Char('\\') && i + 1 < text.size() &&
                       QStringLiteral("\"\\$`").contains(text.at(i + 1))) {
                word += text.at(++i);
            } else {
                word += c;
            }
            break;
        case Quote::None:
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
                if (inWord)
                    words << word;
                word.clear();
                inWord = false;
            } else {
                inWord = true;
                if (c == QLatin1Char('\''))
                    quote = Quote::Single;
                else if (c == QLatin1Char('"'))
                    quote = Quote::Double;
                else if (c == QLatin1Char('\\') && i + 1 < text.size())
                    word += text.at(++i);
                else
                    word += c;
            }
            break;
        }
    }
    // The last word is still emitted when a quote is left open, so the text a "b c gives a and b
    // c.
    if (quoteLeftOpen)
        *quoteLeftOpen = quote != Quote::None;
    if (inWord)
        words << word;
    return words;
}

namespace {

bool looksLikeUrl(const QString &path)
{
    const QUrl url(path, QUrl::StrictMode);
    // A one-letter scheme, as in c:notes, does not count, and neither does any text starting with
    // "/".
    return url.isValid() && url.scheme().size() > 1 && !path.startsWith(QLatin1Char('/'));
}

LaunchPlan brokenLauncher(const QString &path, const QString &why)
{
    LaunchPlan plan;
    plan.kind = LaunchKind::Broken;
    // The path stays in program, so a Broken plan still names the file its failure text is about.
    plan.program = path;
    plan.failure = why;
    return plan;
}

// A program named by a launcher: an absolute path must be an executable file; a bare name is
// looked up on PATH. Empty when there is none.
QString findProgram(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (QDir::isAbsolutePath(name)) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? name : QString();
    }
    // A relative name that contains a slash is not looked up anywhere and gives no program.
    if (name.contains(QLatin1Char('/')))
        return {};
    return QStandardPaths::findExecutable(name);
}

LaunchPlan planLauncherFile(const QString &path, const QString &parameters, const LaunchOptions &options)
{
    // The checks run in a fixed order and the first one that fails picks the failure text:
    // readable file, group, Type, TryExec, Exec, expansion, program, terminal.
    const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
    if (!entry)
        return brokenLauncher(path, QStringLiteral("the file cannot be read"));
    if (!entry->hasGroup())
        return brokenLauncher(path, QStringLiteral("no [Desktop Entry] group"));

    const QString type = entry->value(QStringLiteral("Type"));
    if (type == QLatin1String("Link")) {
        const QString url = entry->value(QStringLiteral("URL"));
        if (url.isEmpty())
            return brokenLauncher(path, QStringLiteral("Type=Link without URL"));
        // A link plan keeps the default kind OpenWithDefault, so launch hands the URL to the
        // desktop's handler.
        LaunchPlan plan;
        plan.program = url;
        return plan;
    }
    if (type != QLatin1String("Application"))
        return brokenLauncher(path, QStringLiteral("Type is neither Application nor Link"));

    const QString tryExec = entry->value(QStringLiteral("TryExec"));
    if (!tryExec.isEmpty() && findProgram(tryExec).isEmpty())
        return brokenLauncher(path, QStringLiteral("TryExec %1 is not installed").arg(tryExec));
    const std::optional<QStringList> words = splitExecLine(entry->value(QStringLiteral("Exec")));
    if (!words)
        return brokenLauncher(path, QStringLiteral("no Exec line, or one with an open quote"));

    ExecContext context;
    // The parameter words come first, then the dropped paths; together they are the files for the
    // field codes.
    context.targets = splitArguments(parameters) + options.droppedPaths;
    context.icon = entry->value(QStringLiteral("Icon"));
    context.name = entry->localizedValue(QStringLiteral("Name"), options.locale);
    context.entryPath = path;
    std::vector<QStringList> commands = expandExecLine(*words, context);
    if (commands.empty())
        return brokenLauncher(path, QStringLiteral("Exec gives no command"));

    // Only the first command's first word is looked up; the loop below writes that found path into
    // the first word of every command.
    const QString program = findProgram(commands.front().constFirst());
    if (program.isEmpty())
        return brokenLauncher(path, QStringLiteral("%1 is not installed").arg(commands.front().constFirst()));
    QStringList prefix;
    if (entry->boolValue(QStringLiteral("Terminal"))) {
        prefix = terminalCommand(options.terminalVariable);
        if (prefix.isEmpty())
            return brokenLauncher(path, QStringLiteral("Terminal=true and no terminal is installed"));
    }
    // The terminal prefix goes before each command, further starts included: with the prefix term
    // -e, the command edit f becomes term -e, the found edit, then f.
    for (QStringList &command : commands) {
        command.front() = program;
        command = prefix + command;
    }

    LaunchPlan plan;
    plan.kind = LaunchKind::Execute;
    // The first command becomes program and arguments; the rest go to furtherStarts, which launch
    // starts one by one.
    plan.program = commands.front().constFirst();
    plan.arguments = commands.front().mid(1);
    for (std::size_t i = 1; i < commands.size(); ++i)
        plan.furtherStarts << commands.at(i);
    const QString folder = entry->value(QStringLiteral("Path"));
    // A Path value is used as given, without checking that the folder exists.
    plan.workingFolder = folder.isEmpty() ? QDir::homePath() : folder;
    return plan;
}

} // namespace

QStringList terminalCommand(const QString &terminalVariable)
{
    // Options after the terminal's name are kept, so "term --x" gives the found term, --x, then
    // -e. A name that is not found falls through to x-terminal-emulator.
    const QStringList named = splitArguments(terminalVariable);
    if (!named.isEmpty()) {
        const QString program = findProgram(named.constFirst());
        if (!program.isEmpty())
            return QStringList{program} + named.mid(1) + QStringList{QStringLiteral("-e")};
    }
    const QString debian = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (!debian.isEmpty())
        return {debian, QStringLiteral("-e")};
    return {};
}

bool isLauncherFile(const QString &path)
{
    // The suffix test is case-sensitive, and QFileInfo::isFile follows links, so a link to a
    // launcher file also counts.
    return path.endsWith(QLatin1String(".desktop")) && QFileInfo(path).isFile();
}

LaunchPlan planLaunch(const QString &path, const QString &parameters, const LaunchOptions &options)
{
    if (isLauncherFile(path))
        return planLauncherFile(path, parameters, options);

    LaunchPlan plan;
    plan.program = path;

    QString executable;
    const QFileInfo info(path);
    // An executable file is started by its absolute path. A bare name is searched on PATH only
    // when nothing of that name exists in the current folder, so a non-executable file of that
    // name goes to the default handler instead.
    if (info.isFile() && info.isExecutable())
        executable = info.absoluteFilePath();
    else if (!path.isEmpty() && !path.contains(QLatin1Char('/')) && !info.exists())
        executable = QStandardPaths::findExecutable(path);

    if (!executable.isEmpty()) {
        plan.kind = LaunchKind::Execute;
        plan.program = executable;
        plan.arguments = splitArguments(parameters) + options.droppedPaths;
        // The folder comes from the path as typed, so a name found on PATH gives an empty folder
        // and the current folder is kept.
        plan.workingFolder = startFolderOf(path);
    }
    return plan;
}

bool launch(const LaunchPlan &plan)
{
    if (plan.kind == LaunchKind::Broken)
        return false;
    if (plan.kind == LaunchKind::Execute) {
        // On each further start, startDetached is evaluated before the &&, so every start is tried
        // even after one fails. The result is true only when all of them started.
        bool started = QProcess::startDetached(plan.program, plan.arguments, plan.workingFolder);
        for (const QStringList &command : plan.furtherStarts)
            started = QProcess::startDetached(command.constFirst(), command.mid(1), plan.workingFolder) && started;
        return started;
    }
    if (plan.program.isEmpty())
        return false;
    // Text that parses as a URL goes to openUrl as it is; anything else is taken as a local path.
    if (looksLikeUrl(plan.program))
        return QDesktopServices::openUrl(QUrl(plan.program));
    // The default handler is started whatever the path names; a target that is not there (a
    // link whose target is gone counts as not there) is a failure of ours to report.
    const QFileInfo target(plan.program);
    if (!target.exists())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(target.absoluteFilePath()));
}

} // namespace tavrin
