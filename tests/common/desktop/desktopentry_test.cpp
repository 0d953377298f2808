/*
 * Tests the desktop entry reader, the Exec line splitter and expander, the launch planner and the
 * launcher. Format cases feed DesktopEntry::parse byte strings directly. Launcher cases write real
 * entries and small scripts into temporary folders, then compare the planned program, arguments
 * and working folder; the last test runs a plan and reads the files the started script writes.
 * Parameterized suites name their cases by index, except the launcher plans, which use their own
 * names with blanks turned into underscores.
 */
#include "common/desktop/desktopentry.h"
#include "common/desktop/launcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace tavrin {
namespace {

// gtest instance names must be identifiers; the index gives each instance a unique, valid name.
std::string caseName(std::size_t index)
{
    return std::to_string(index);
}

// ---- the file format -------------------------------------------------------------------------

const QByteArray kNamedEntry = "# a comment\n"
                               "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Settings\n"
                               "Name[de]=Einstellungen\n"
                               "Name[de_CH]=Iistellige\n"
                               "Name[sr@latin]=Podesavanja\n"
                               "Name[sr]=Подешавања\n"
                               "Comment = spaced \\s value\\twith\\\\escapes\\n\n"
                               "Exec=tool %F\n"
                               "Name=ignored second\n"
                               "[Desktop Action new]\n"
                               "Name=Action name\n"
                               "Exec=other\n";

struct LocaleCase {
    const char *locale;
    const char *name;
};

class LocalizedName : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocalizedName, FollowsTheLocaleMatchingOrder)
{
    // Each case parses the same text and asks for Name in the given locale.
    const DesktopEntry entry = DesktopEntry::parse(kNamedEntry);
    EXPECT_EQ(entry.localizedValue(QStringLiteral("Name"), QString::fromUtf8(GetParam().locale)),
              QString::fromUtf8(GetParam().name));
}

// The locale decides by the most specific key present: "de_CH.UTF-8@euro" drops its encoding and,
// with no Name[de_CH@euro], matches Name[de_CH]; "sr_RS@latin" has no Name[sr_RS@latin] and takes
// Name[sr@latin] before Name[sr]; "de_DE.UTF-8" falls through to Name[de]; "en", "es" and the
// empty locale find no localized key and get plain Name.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocalizedName,
    testing::Values(LocaleCase{"de", "Einstellungen"}, LocaleCase{"de_DE.UTF-8", "Einstellungen"},
                    LocaleCase{"de_CH", "Iistellige"}, LocaleCase{"de_CH.UTF-8@euro", "Iistellige"},
                    LocaleCase{"sr_RS@latin", "Podesavanja"}, LocaleCase{"sr_RS", "Подешавања"},
                    LocaleCase{"en", "Settings"}, LocaleCase{"es", "Settings"}, LocaleCase{"", "Settings"}),
    [](const testing::TestParamInfo<LocaleCase> &info) { return caseName(info.index); });

TEST(DesktopEntryParse, KeepsTheFirstEntryGroupUndoesEscapesAndKeepsTheFirstOfTwoKeys)
{
    const DesktopEntry entry = DesktopEntry::parse(kNamedEntry);
    EXPECT_TRUE(entry.hasGroup());
    EXPECT_EQ(entry.value(QStringLiteral("Comment")), QStringLiteral("spaced   value\twith\\escapes\n"));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("tool %F"));
    // "ignored second" loses because the first of two equal keys counts, and the action group's
    // Name is never read.
    EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Settings"));
    EXPECT_FALSE(entry.contains(QStringLiteral("Missing")));

    // A file whose only group is not [Desktop Entry] has no group and exposes none of its keys;
    // the line without '=' and the empty key are skipped.
    const DesktopEntry other = DesktopEntry::parse("[Other]\nName=x\nbroken line\n=novalue\n");
    EXPECT_FALSE(other.hasGroup());
    EXPECT_FALSE(other.contains(QStringLiteral("Name")));

    // A leading byte order mark, a blank CRLF line and CRLF line ends still give "Win" with no
    // trailing carriage return.
    const DesktopEntry crlf = DesktopEntry::parse("\xEF\xBB\xBF\r\n[Desktop Entry]\r\nName=Win\r\n");
    EXPECT_EQ(crlf.value(QStringLiteral("Name")), QStringLiteral("Win"));
}

// Where blanks, line ends, comments and odd bytes stand, the entry keeps the rules it was read by.
struct LineCase {
    QByteArray text;
    const char *key;
    std::optional<const char *> value; // nothing when the key is missing
};

class DesktopEntryLines : public testing::TestWithParam<LineCase> {};

TEST_P(DesktopEntryLines, ReadsKeysAndValuesAsWritten)
{
    // The presence check is asserted first, so the value is compared only where the key should
    // exist.
    const DesktopEntry entry = DesktopEntry::parse(GetParam().text);
    const QString key = QString::fromUtf8(GetParam().key);
    ASSERT_EQ(entry.contains(key), GetParam().value.has_value());
    if (GetParam().value)
        EXPECT_EQ(entry.value(key), QString::fromUtf8(*GetParam().value));
}

// Only one carriage return before the line feed goes, so "x\r\r\n" keeps "x\r". A vertical tab
// before '[' or '#' makes neither a header nor a comment, which is why "\v# Name=c" yields the key
// "# Name"; the same tab around a key is trimmed. Each broken UTF-8 byte becomes one replacement
// character, so "\xE2\x82" gives two, and a cut-off sequence never swallows the following line
// end. An unclosed header opens no group. A byte order mark counts only at the very start of the
// file.
INSTANTIATE_TEST_SUITE_P(
    Lines, DesktopEntryLines,
    testing::Values(
        // blanks: spaces and tabs before a line and a value go, a value keeps its end
        LineCase{"  [Desktop Entry] \t\n\t Name \t= \t x  \r\n", "Name", "x  "},
        LineCase{"[Desktop Entry]\nName=x\r\r\n", "Name", "x\r"},
        LineCase{"[Desktop Entry]\nName=\vx\n", "Name", "\vx"},
        // other white space before a line makes no group and no comment; a key is trimmed of it
        LineCase{"\v[Desktop Entry]\nName=x\n", "Name", std::nullopt},
        LineCase{"[Desktop Entry]\n\v# Name=c\n", "# Name", "c"},
        LineCase{"[Desktop Entry]\n# Name=c\n", "# Name", std::nullopt},
        LineCase{"[Desktop Entry]\n\vName\v=x\n", "Name", "x"},
        // white space of other scripts ends a header and a key as well
        LineCase{"[Desktop Entry]\xC2\xA0\nName=x\n", "Name", "x"},
        LineCase{"[Desktop Entry]\nName\xE3\x80\x80=x\n", "Name", "x"},
        // broken UTF-8 becomes replacement characters and takes no '=' or line end with it
        LineCase{"[Desktop Entry]\n\xC3=x\nName=\xE2\x82\n", "\xEF\xBF\xBD", "x"},
        LineCase{"[Desktop Entry]\n\xC3=x\nName=\xE2\x82\n", "Name", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        LineCase{"[Desktop Entry]\nName=a\xF0\x9F\x98\nIcon=b\n", "Icon", "b"},
        // a group written twice: the first counts, the keys of the second are not read
        LineCase{"[Desktop Entry]\nName=x\n[Other]\n[Desktop Entry]\nIcon=y\n", "Icon", std::nullopt},
        LineCase{"[Desktop Entry\nName=x\n", "Name", std::nullopt},
        // a byte order mark at the start of the file is no part of the first line
        LineCase{"\xEF\xBB\xBF[Desktop Entry]\nName=x\n", "Name", "x"},
        LineCase{"[Desktop Entry]\n\xEF\xBB\xBFName=x\n", "Name", std::nullopt}),
    [](const testing::TestParamInfo<LineCase> &info) { return caseName(info.index); });

// ---- the Exec line ---------------------------------------------------------------------------

struct SplitCase {
    const char *exec; // as the value reads after its string escapes are undone
    std::optional<QStringList> words;
};

class ExecSplit : public testing::TestWithParam<SplitCase> {};

// The string is split as it reads after the value's own escapes have been undone; nullopt stands
// for a line that gives no command.
TEST_P(ExecSplit, FollowsTheQuotingRules)
{
    EXPECT_EQ(splitExecLine(QString::fromUtf8(GetParam().exec)), GetParam().words);
}

// Inside double quotes a backslash escapes ", $, ` and itself; single quotes keep everything
// literal; outside quotes a backslash keeps a blank inside its word, and runs of blanks and tabs
// separate words. "" stays as an empty argument but is refused as the program word. Unclosed
// quotes and empty or blank lines give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExecSplit,
    testing::Values(SplitCase{"gimp-2.10 %U", QStringList{"gimp-2.10", "%U"}},
                    SplitCase{"\"/opt/My Tools/run\" --flag", QStringList{"/opt/My Tools/run", "--flag"}},
                    SplitCase{R"(sh -c "echo \"quoted\" \$HOME \`x\` back\\slash")",
                              QStringList{"sh", "-c", "echo \"quoted\" $HOME `x` back\\slash"}},
                    SplitCase{"sh -c 'echo $HOME; exit'", QStringList{"sh", "-c", "echo $HOME; exit"}},
                    SplitCase{"a\\ b  \t c", QStringList{"a b", "c"}},
                    SplitCase{"prog \"\" end", QStringList{"prog", "", "end"}},
                    SplitCase{"prog \"open end", std::nullopt}, SplitCase{"prog 'open", std::nullopt},
                    SplitCase{"", std::nullopt}, SplitCase{"   ", std::nullopt},
                    SplitCase{"\"\" x", std::nullopt}),
    [](const testing::TestParamInfo<SplitCase> &info) { return caseName(info.index); });

struct ExpandCase {
    QStringList words;
    QStringList targets;
    // A list of commands, because single-target codes start the program once per target.
    std::vector<QStringList> commands;
};

class ExecExpand : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExecExpand, ExpandsOrDropsTheFieldCodes)
{
    // Fixed icon, name and entry path let the %i, %c and %k cases check their exact output.
    ExecContext context;
    context.targets = GetParam().targets;
    context.icon = QStringLiteral("accessories-text-editor");
    context.name = QStringLiteral("Texteditor");
    context.entryPath = QStringLiteral("/usr/share/applications/edit.desktop");
    EXPECT_EQ(expandExecLine(GetParam().words, context), GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ExecExpand,
    testing::Values(
        // a list code takes every target, as arguments of their own
        ExpandCase{{"edit", "%F"}, {"/a b.txt", "file:///c%20d.txt"}, {{"edit", "/a b.txt", "/c d.txt"}}},
        ExpandCase{{"browse", "%U"},
                   {"/a.html", "https://example.org/x"},
                   {{"browse", "/a.html", "https://example.org/x"}}},
        // a single code starts the program once per target
        ExpandCase{
            {"view", "--file=%f"}, {"/one", "/two"}, {{"view", "--file=/one"}, {"view", "--file=/two"}}},
        ExpandCase{{"open", "%u"}, {"file:///x"}, {{"open", "file:///x"}}},
        // without targets the file codes go, with the words that held only them
        ExpandCase{{"edit", "%f", "--new"}, {}, {{"edit", "--new"}}},
        ExpandCase{{"edit", "%F", "%U"}, {}, {{"edit"}}},
        ExpandCase{{"edit", "--file=%f"}, {}, {{"edit", "--file="}}},
        // the other codes
        ExpandCase{{"app", "%i", "%c", "%k"},
                   {},
                   {{"app", "--icon", "accessories-text-editor", "Texteditor",
                     "/usr/share/applications/edit.desktop"}}},
        ExpandCase{{"printf", "100%%", "%%f"}, {"/t"}, {{"printf", "100%", "%f"}}},
        ExpandCase{{"old", "%d", "%D", "%n", "%N", "%v", "%m", "%q", "x%m"}, {}, {{"old", "x"}}},
        // parameters are not given where the entry takes no files
        ExpandCase{{"calc"}, {"/ignored"}, {{"calc"}}}, ExpandCase{{"keep", ""}, {}, {{"keep", ""}}}),
    [](const testing::TestParamInfo<ExpandCase> &info) { return caseName(info.index); });

// ---- launcher files ----------------------------------------------------------------------------

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content, bool executable)
{
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Permissions are set after closing: owner read and write, plus owner execute only when asked
    // for.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                        (executable ? QFile::ExeOwner : QFile::Permissions()));
    return path;
}

struct LauncherCase {
    const char *name;
    QByteArray body; // after "[Desktop Entry]\n"; "@DIR@" stands for the test folder
    LaunchKind kind;
    QStringList command; // program and arguments of the first start, "@DIR@" as above, "@SH@" the sh on PATH
    QString workingFolder;
};

class LauncherPlan : public testing::TestWithParam<LauncherCase> {};

TEST_P(LauncherPlan, ReadsTheEntryAsTheDesktopWould)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // tool and term are real executable files, so the planner's program checks succeed for them.
    writeFile(dir, QStringLiteral("tool"), "#!/bin/sh\n", true);
    writeFile(dir, QStringLiteral("term"), "#!/bin/sh\n", true);
    QByteArray body = GetParam().body;
    body.replace("@DIR@", dir.path().toUtf8());
    const QString entry = writeFile(dir, QStringLiteral("entry.desktop"), "[Desktop Entry]\n" + body, false);

    LaunchOptions options;
    options.locale = QStringLiteral("de");
    // The terminal setting is a program followed by its own argument, to show that both are placed
    // before "-e".
    options.terminalVariable = dir.filePath(QStringLiteral("term")) + QStringLiteral(" --hold");
    options.droppedPaths = QStringList{QStringLiteral("/dropped file")};
    // The targets string uses shell quoting: it splits into "/first file" and "/second", and the
    // dropped path is appended after them.
    const LaunchPlan plan = planLaunch(entry, QStringLiteral("'/first file' /second"), options);

    EXPECT_EQ(plan.kind, GetParam().kind) << plan.failure.toStdString();
    // A broken plan must carry a failure text, and launching it must fail.
    if (plan.kind == LaunchKind::Broken) {
        EXPECT_FALSE(plan.failure.isEmpty());
        EXPECT_FALSE(launch(plan));
        return;
    }
    QStringList command = GetParam().command;
    command.replaceInStrings(QStringLiteral("@DIR@"), dir.path());
    // The planner is expected to resolve a bare program name to the absolute sh found on PATH.
    command.replaceInStrings(QStringLiteral("@SH@"), QStandardPaths::findExecutable(QStringLiteral("sh")));
    EXPECT_EQ(QStringList{plan.program} + plan.arguments, command);
    QString folder = GetParam().workingFolder;
    folder.replace(QStringLiteral("@DIR@"), dir.path());
    // @HOME@ marks the cases where the plan works in the home folder because the entry has no Path
    // key.
    folder.replace(QStringLiteral("@HOME@"), QDir::homePath());
    EXPECT_EQ(plan.workingFolder, folder);
}

// Working through the cases: "files" gives %F both targets and then the dropped path; "path" takes
// /tmp from Path, and %c yields Name[de] because the locale is "de"; "terminal" puts term, --hold
// and -e before the program, and %f gives the first start only "/first file"; "hidden" shows that
// Hidden and NoDisplay do not stop a launch; a Link opens its URL with no working folder. Broken
// are: no Exec, an unclosed quote, a program not found, a missing TryExec, a Directory, no Type
// and a Link without URL.
INSTANTIATE_TEST_SUITE_P(
    Entries, LauncherPlan,
    testing::Values(
        LauncherCase{"files",
                     "Type=Application\nExec=@DIR@/tool --open %F\n",
                     LaunchKind::Execute,
                     {"@DIR@/tool", "--open", "/first file", "/second", "/dropped file"},
                     "@HOME@"},
        LauncherCase{"path",
                     "Type=Application\nExec=\"@DIR@/tool\" %c\nName=Tool\nName[de]=Werkzeug\nPath=/tmp\n",
                     LaunchKind::Execute,
                     {"@DIR@/tool", "Werkzeug"},
                     "/tmp"},
        LauncherCase{"on PATH",
                     "Type=Application\nExec=sh -c 'exit 0'\n",
                     LaunchKind::Execute,
                     {"@SH@", "-c", "exit 0"},
                     "@HOME@"},
        LauncherCase{"terminal",
                     "Type=Application\nTerminal=true\nExec=@DIR@/tool %f\n",
                     LaunchKind::Execute,
                     {"@DIR@/term", "--hold", "-e", "@DIR@/tool", "/first file"},
                     "@HOME@"},
        LauncherCase{"hidden",
                     "Type=Application\nHidden=true\nNoDisplay=true\nTryExec=@DIR@/tool\nExec=@DIR@/tool\n",
                     LaunchKind::Execute,
                     {"@DIR@/tool"},
                     "@HOME@"},
        LauncherCase{"link",
                     "Type=Link\nURL=https://example.org/\n",
                     LaunchKind::OpenWithDefault,
                     {"https://example.org/"},
                     ""},
        LauncherCase{"no exec", "Type=Application\nName=Nothing\n", LaunchKind::Broken, {}, ""},
        LauncherCase{"open quote", "Type=Application\nExec=\"@DIR@/tool\n", LaunchKind::Broken, {}, ""},
        LauncherCase{"missing program",
                     "Type=Application\nExec=no-such-program-anywhere %U\n",
                     LaunchKind::Broken,
                     {},
                     ""},
        LauncherCase{"missing TryExec",
                     "Type=Application\nTryExec=/nonexistent/tool\nExec=@DIR@/tool\n",
                     LaunchKind::Broken,
                     {},
                     ""},
        LauncherCase{"directory", "Type=Directory\nName=Menu\n", LaunchKind::Broken, {}, ""},
        LauncherCase{"no type", "Exec=@DIR@/tool\n", LaunchKind::Broken, {}, ""},
        LauncherCase{"link without URL", "Type=Link\n", LaunchKind::Broken, {}, ""}),
    [](const testing::TestParamInfo<LauncherCase> &info) {
        // gtest names may not contain spaces, so each space becomes an underscore.
        std::string name = info.param.name;
        for (char &c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST(LauncherPlan, ANonEntryFileNamedLikeALauncherIsBroken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Executable and named .desktop, but with no [Desktop Entry] group, so neither the name nor
    // the permission makes it launchable.
    const QString path = writeFile(dir, QStringLiteral("notes.desktop"), "just text\n", true);
    EXPECT_EQ(planLaunch(path, {}).kind, LaunchKind::Broken);
}

TEST(TerminalCommand, TheUsersTerminalElseDebiansDefault)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString term = writeFile(dir, QStringLiteral("myterm"), "#!/bin/sh\n", true);
    // The variable is split into program and arguments, with "-e" appended.
    EXPECT_EQ(terminalCommand(term + QStringLiteral(" --class x")),
              (QStringList{term, QStringLiteral("--class"), QStringLiteral("x"), QStringLiteral("-e")}));

    // An empty or nonexistent terminal falls back to x-terminal-emulator on PATH with "-e", or to
    // an empty list when that is not installed.
    const QString fallback = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    const QStringList expected =
        fallback.isEmpty() ? QStringList{} : QStringList{fallback, QStringLiteral("-e")};
    EXPECT_EQ(terminalCommand(QString()), expected);
    EXPECT_EQ(terminalCommand(QStringLiteral("/nonexistent/term")), expected);
}

// Waits for a file that a started program writes.
QStringList waitForLines(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms for up to 10 seconds; a file that never appears gives an empty list, which
    // fails the comparison rather than hanging the test.
    while (!QFile::exists(path) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty lines are dropped, so the trailing line end adds no entry.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(LauncherLaunch, ANonExecutableEntryStartsItsProgramInItsFolderOncePerFileWithoutAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The script writes its working folder and each argument to a .tmp file and then renames it,
    // so waitForLines never reads a half-written file; the file name follows the first argument's
    // base name, giving one file per start.
    const QString record = writeFile(
        dir, QStringLiteral("record.sh"),
        "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"out-$(basename \"$1\").tmp\" && "
        "mv \"out-$(basename \"$1\").tmp\" \"out-$(basename \"$1\").txt\"\n",
        true);
    // The entry is not executable, and its Exec holds "$(touch pwned)" in double quotes, which
    // must reach the program literally rather than run.
    const QString entry =
        writeFile(dir, QStringLiteral("record.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Record\nPath=" + dir.path().toUtf8() +
                      "\nExec=" + record.toUtf8() + " %f \"$(touch pwned)\"\n",
                  false);

    // Two targets with %f mean two separate starts, one per file.
    const LaunchPlan plan = planLaunch(entry, QStringLiteral("one two"));
    ASSERT_EQ(plan.kind, LaunchKind::Execute) << plan.failure.toStdString();
    ASSERT_TRUE(launch(plan));
    // The started script prints its folder through pwd, so the test folder is compared in
    // canonical form.
    const QString folder = QDir(dir.path()).canonicalPath();
    EXPECT_EQ(waitForLines(dir.filePath(QStringLiteral("out-one.txt"))),
              (QStringList{folder, "one", "$(touch pwned)"}));
    EXPECT_EQ(waitForLines(dir.filePath(QStringLiteral("out-two.txt"))),
              (QStringList{folder, "two", "$(touch pwned)"}));
    // No file named pwned proves that no shell expanded the command substitution.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

} // namespace
} // namespace tavrin
