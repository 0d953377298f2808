/*
 * Tests the launcher helpers. startFolderOf cuts a path at its last slash, and splitArguments
 * splits an argument text by shell quoting rules without expansion. planLaunch decides whether a
 * target runs as a program or goes to the desktop's default handler, and launch carries out that
 * plan. The launch tests write real #!/bin/sh scripts into temporary folders and wait for the
 * files those scripts produce.
 */
#include "common/desktop/launcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace tavrin {
namespace {

struct FolderCase {
    const char *path;
    const char *folder;
};

class StartFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(StartFolder, IsTheTextUpToTheLastSeparator)
{
    EXPECT_EQ(startFolderOf(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().folder));
}

// "/edit" keeps "/" as its folder, and a trailing slash cuts only that slash. A path with no slash
// gives an empty folder, and "//share" keeps "//".
INSTANTIATE_TEST_SUITE_P(Paths, StartFolder,
                         testing::Values(FolderCase{"/opt/editor/edit", "/opt/editor"},
                                         FolderCase{"/edit", "/"}, FolderCase{"/data/letters", "/data"},
                                         FolderCase{"/data/letters/", "/data/letters"},
                                         FolderCase{"edit", ""}, FolderCase{"", ""},
                                         FolderCase{"//share", "//"}, FolderCase{"rel/dir/x", "rel/dir"}),
                         [](const testing::TestParamInfo<FolderCase> &info) {
                             // Cases are named by their index, since gtest test names may hold
                             // only letters, digits and underscores.
                             return std::to_string(info.index);
                         });

struct SplitCase {
    const char *text;
    QStringList words;
};

class SplitArguments : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitArguments, LikeAShellWithoutExpansion)
{
    EXPECT_EQ(splitArguments(QString::fromUtf8(GetParam().text)), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SplitArguments,
    testing::Values(SplitCase{"", {}}, SplitCase{"   ", {}}, SplitCase{"-a  -b\tc", {"-a", "-b", "c"}},
                    SplitCase{"\"two words\" x", {"two words", "x"}},
                    SplitCase{"'it''s' '$HOME'", {"its", "$HOME"}}, SplitCase{"a\\ b c", {"a b", "c"}},
                    SplitCase{"\"say \\\"hi\\\" \\n\"", {"say \"hi\" \\n"}},
                    SplitCase{"pre\"mid dle\"post", {"premid dlepost"}}, SplitCase{"\"\" ''", {"", ""}},
                    SplitCase{"; rm -rf / && `x` $(y)", {";", "rm", "-rf", "/", "&&", "`x`", "$(y)"}},
                    SplitCase{"\"open end", {"open end"}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return std::to_string(info.index); });

// Writes an executable shell script and gives its path.
QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    // Owner read, write and execute make the script executable, which planLaunch needs to choose
    // Execute.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(PlanLaunch, ExecutablesRunDirectlyOthersGoToTheDefaultHandler)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = writeScript(dir, QStringLiteral("tool.sh"), {});
    const QString document = dir.filePath(QStringLiteral("letter.txt"));
    // An empty file that exists but is not executable.
    QFile(document).open(QIODevice::WriteOnly);

    const LaunchPlan exec = planLaunch(script, QStringLiteral("-x 'a b'"));
    EXPECT_EQ(exec.kind, LaunchKind::Execute);
    EXPECT_EQ(exec.program, script);
    EXPECT_EQ(exec.arguments, (QStringList{"-x", "a b"}));
    // The working folder is the script's own folder.
    EXPECT_EQ(exec.workingFolder, dir.path());

    // A plain document, a folder, a URL and a missing path all go to the default handler, and
    // their argument text is dropped.
    for (const QString &target : {document, dir.path(), QStringLiteral("https://example.org/"),
                                  dir.filePath(QStringLiteral("gone.sh"))}) {
        const LaunchPlan open = planLaunch(target, QStringLiteral("ignored"));
        EXPECT_EQ(open.kind, LaunchKind::OpenWithDefault) << target.toStdString();
        EXPECT_EQ(open.program, target);
        EXPECT_TRUE(open.arguments.isEmpty());
    }

    // A bare name is looked up on PATH, so the program becomes a path ending in /sh while the
    // working folder stays empty.
    const LaunchPlan onPath = planLaunch(QStringLiteral("sh"), QStringLiteral("-c true"));
    EXPECT_EQ(onPath.kind, LaunchKind::Execute);
    EXPECT_TRUE(onPath.program.endsWith(QLatin1String("/sh")));
    EXPECT_EQ(onPath.workingFolder, QString());
}

TEST(Launch, StartsTheProgramInItsFolderWithSplitArgumentsAndNoShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes its working folder and each argument on a line of its own.
    const QString script =
        writeScript(dir, QStringLiteral("record.sh"),
                    "{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > out.tmp && mv out.tmp out.txt\n");

    // The script writes to out.tmp and renames it, so out.txt appears only when complete. The
    // argument text holds $(touch pwned) and ;x, which, without a shell, reach the script as plain
    // words.
    ASSERT_TRUE(launch(planLaunch(script, QStringLiteral("one \"two three\" $(touch pwned) ;x"))));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    QElapsedTimer clock;
    clock.start();
    // The script runs on its own, so this polls every 20 ms for out.txt and gives up after 10
    // seconds.
    while (!QFile::exists(out) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pwd prints the resolved path, so the temporary folder is compared in canonical form.
    EXPECT_EQ(lines,
              (QStringList{QDir(dir.path()).canonicalPath(), "one", "two three", "$(touch", "pwned)", ";x"}));
    // No file named pwned shows that $(touch pwned) was never run as a command.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

TEST(Launch, AMissingProgramFails)
{
    // The plan is built by hand, so launch is tested without planLaunch's checks.
    LaunchPlan plan;
    plan.kind = LaunchKind::Execute;
    plan.program = QStringLiteral("/nonexistent/program");
    EXPECT_FALSE(launch(plan));
}

// Targets that cannot be opened: the failure is reported to the caller (which tells the user)
// before anything is handed to the desktop's default handler.
TEST(Launch, TargetsThatAreNotThereOrCannotStartFail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dangling = dir.filePath(QStringLiteral("dangling.txt"));
    // The link points to a file that is never created, so the link exists but its target does not.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.txt")), dangling));
    const QString badInterpreter = dir.filePath(QStringLiteral("broken.sh"));
    {
        QFile file(badInterpreter);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The shebang names an interpreter that does not exist, so the file is executable yet
        // cannot start.
        file.write("#!/nonexistent/interpreter\n");
    }
    QFile::setPermissions(badInterpreter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const struct {
        const char *what;
        QString path;
        LaunchKind kind;
    } cases[] = {
        {"a missing document", dir.filePath(QStringLiteral("missing.txt")), LaunchKind::OpenWithDefault},
        {"a missing folder", dir.filePath(QStringLiteral("missing/")), LaunchKind::OpenWithDefault},
        {"a dangling link", dangling, LaunchKind::OpenWithDefault},
        {"a name found neither here nor on PATH", QStringLiteral("no-such-program-anywhere"),
         LaunchKind::OpenWithDefault},
        {"a program whose interpreter is missing", badInterpreter, LaunchKind::Execute},
    };
    // The kind check shows which branch each case takes, and launch must return false for failures
    // on both branches.
    for (const auto &c : cases) {
        const LaunchPlan plan = planLaunch(c.path, QString());
        EXPECT_EQ(plan.kind, c.kind) << c.what;
        EXPECT_FALSE(launch(plan)) << c.what;
    }
}

} // namespace
} // namespace tavrin
