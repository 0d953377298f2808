// Which launcher files run at once and which ask first, and the command shown before they run.
#include "common/desktop/launchertrust.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

// The rule table passes kUser as the current user, so a row counts as "owned by another user" only
// because its owner id differs from this number.
constexpr uint kUser = 1000;
constexpr uint kOtherUser = 1001;

// Fixed folder lists are handed straight to launcherTrust, so the rule table does not depend on
// the XDG variables of the machine running the tests.
const TrustedLauncherFolders kFolders{{u"/home/anna/.local/share/applications"_qs,
                                       u"/usr/share/applications"_qs, u"/usr/local/share/applications"_qs},
                                      {u"/home/anna/.config/autostart"_qs, u"/etc/xdg/autostart"_qs}};

// The facts hold a path, an owner id and two flags, which the rows' labels read as executable and
// on removable media. The label is only used as the failure trace.
struct PlaceCase {
    const char *what;
    LauncherFileFacts facts;
    LauncherTrust expected;
};

// Launcher places and modes against run (Trusted) or ask.
const PlaceCase kPlaces[] = {
    {"the user's application folder",
     {u"/home/anna/.local/share/applications/editor.desktop"_qs, kUser, false, false},
     LauncherTrust::Trusted},
    {"a subfolder of an application folder",
     {u"/home/anna/.local/share/applications/wine/Programs/game.desktop"_qs, kUser, false, false},
     LauncherTrust::Trusted},
    {"a system application folder",
     {u"/usr/share/applications/firefox-esr.desktop"_qs, 0, false, false},
     LauncherTrust::Trusted},
    {"the user's autostart folder",
     {u"/home/anna/.config/autostart/tray.desktop"_qs, kUser, false, false},
     LauncherTrust::Trusted},
    {"the system autostart folder",
     {u"/etc/xdg/autostart/agent.desktop"_qs, 0, false, false},
     LauncherTrust::Trusted},
    {"executable, owned by the user",
     {u"/home/anna/Schreibtisch/tool.desktop"_qs, kUser, true, false},
     LauncherTrust::Trusted},
    {"executable, owned by root", {u"/opt/suite/suite.desktop"_qs, 0, true, false}, LauncherTrust::Trusted},
    {"executable, owned by another user",
     {u"/home/anna/Downloads/tool.desktop"_qs, kOtherUser, true, false},
     LauncherTrust::Ask},
    {"a plain file in the home folder",
     {u"/home/anna/Downloads/Rechnung.pdf.desktop"_qs, kUser, false, false},
     LauncherTrust::Ask},
    {"a plain file owned by another user",
     {u"/tmp/drop/x.desktop"_qs, kOtherUser, false, false},
     LauncherTrust::Ask},
    {"on removable media, executable (as every file there is)",
     {u"/media/anna/STICK/Fotos.desktop"_qs, kUser, true, true},
     LauncherTrust::Ask},
    {"on removable media, not executable",
     {u"/run/media/anna/STICK/a.desktop"_qs, kUser, false, true},
     LauncherTrust::Ask},
    {"in an application folder on removable media",
     {u"/usr/share/applications/odd.desktop"_qs, kUser, true, true},
     LauncherTrust::Trusted},
    {"a folder whose name only begins like an application folder",
     {u"/home/anna/.local/share/applications-old/x.desktop"_qs, kUser, false, false},
     LauncherTrust::Ask},
    {"the application folder's name as a file",
     {u"/usr/share/applications"_qs, 0, false, false},
     LauncherTrust::Ask},
    {"a file that is not there", {QString(), kUser, true, false}, LauncherTrust::Ask},
};

// Folders are matched by whole path parts. "applications-old" asks even though it starts with the
// same text, and the folder's own path asks as a file. Place outranks the removable flag: the
// removable row under /usr/share/applications is still Trusted.
TEST(LauncherTrustRule, PlacesAndModes)
{
    for (const PlaceCase &place : kPlaces) {
        SCOPED_TRACE(place.what);
        EXPECT_EQ(launcherTrust(place.facts, kFolders, kUser), place.expected);
    }
}

// A fatal ASSERT inside this helper only leaves the helper, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // Permissions are set after writing, so the file gets exactly the mode asked for whatever the
    // umask is.
    ASSERT_TRUE(file.setPermissions(permissions));
}

// kPlain is mode 0644; kExecutable adds all three execute bits, giving 0755.
constexpr QFile::Permissions kPlain =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kExecutable = kPlain | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

mode_t modeOf(const QString &path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    // A failed stat is reported but still returns 0 from the zeroed struct.
    return status.st_mode & 07777;
}

// A home, data and configuration folders of our own, named by the XDG variables.
class LauncherTrustFiles : public testing::Test {
protected:
    // The one-argument launcherTrust finds its folders through these variables. Each old value is
    // saved before it is overwritten, so TearDown can put it back.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char *name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            m_saved.push_back({name, qgetenv(name)});
        qputenv("XDG_DATA_HOME", file(u"home/.local/share"_qs).toUtf8());
        // Two data folders are given, separated by a colon. Only usr/share/applications is created
        // below.
        qputenv("XDG_DATA_DIRS", (file(u"usr/local/share"_qs) + u':' + file(u"usr/share"_qs)).toUtf8());
        qputenv("XDG_CONFIG_HOME", file(u"home/.config"_qs).toUtf8());
        qputenv("XDG_CONFIG_DIRS", file(u"etc/xdg"_qs).toUtf8());
        for (const QString &folder :
             {u"home/.local/share/applications"_qs, u"usr/share/applications"_qs,
              u"home/.config/autostart"_qs, u"etc/xdg/autostart"_qs, u"home/Downloads"_qs})
            ASSERT_TRUE(QDir().mkpath(file(folder)));
    }
    void TearDown() override
    {
        for (const auto &[name, value] : m_saved) {
            // qgetenv gives a null array for an unset variable, so such variables are unset again
            // instead of being set to empty.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    QString file(const QString &relative) const { return root.filePath(relative); }

    QTemporaryDir root;

private:
    // Holds each variable name with its value from before SetUp, in the order saved.
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};

// The shown Name looks like a document file name, while Exec starts a shell.
const QByteArray kEntry = "[Desktop Entry]\nType=Application\nName=Rechnung.pdf\nIcon=x-office-document\n"
                          "Exec=sh -c \"echo ran\"\n";

// Here the owner is the test process itself, so an executable file in Downloads is Trusted. Even
// the owner's execute bit alone (mode 0744) is enough.
TEST_F(LauncherTrustFiles, TheFoldersOfTheEnvironmentAndTheModeOfTheFile)
{
    struct Case {
        const char *path;
        QFile::Permissions permissions;
        LauncherTrust expected;
    };
    const Case cases[] = {
        {"home/.local/share/applications/a.desktop", kPlain, LauncherTrust::Trusted},
        {"home/.local/share/applications/sub/folder/b.desktop", kPlain, LauncherTrust::Trusted},
        {"usr/share/applications/c.desktop", kPlain, LauncherTrust::Trusted},
        {"home/.config/autostart/d.desktop", kPlain, LauncherTrust::Trusted},
        {"etc/xdg/autostart/e.desktop", kPlain, LauncherTrust::Trusted},
        {"home/Downloads/Rechnung.pdf.desktop", kPlain, LauncherTrust::Ask},
        {"home/Downloads/tool.desktop", kExecutable, LauncherTrust::Trusted},
        {"home/Downloads/owner-only.desktop", kPlain | QFile::ExeOwner, LauncherTrust::Trusted},
        {"home/.local/share/applications-old/f.desktop", kPlain, LauncherTrust::Ask},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        writeFile(file(QString::fromUtf8(c.path)), kEntry, c.permissions);
        EXPECT_EQ(launcherTrust(file(QString::fromUtf8(c.path))), c.expected);
    }
    // A missing file asks rather than failing or being trusted.
    EXPECT_EQ(launcherTrust(file(u"home/Downloads/missing.desktop"_qs)), LauncherTrust::Ask);
}

// Trust follows the link's target, not where the link lies.
TEST_F(LauncherTrustFiles, LinksCountWhereTheyLead)
{
    const QString installed = file(u"usr/share/applications/editor.desktop"_qs);
    const QString downloaded = file(u"home/Downloads/evil.desktop"_qs);
    writeFile(installed, kEntry, kPlain);
    writeFile(downloaded, kEntry, kPlain);
    // A link in the downloads to an installed launcher runs; a link in an application folder to a
    // downloaded one asks.
    ASSERT_TRUE(QFile::link(installed, file(u"home/Downloads/editor.desktop"_qs)));
    ASSERT_TRUE(QFile::link(downloaded, file(u"home/.local/share/applications/evil.desktop"_qs)));
    EXPECT_EQ(launcherTrust(file(u"home/Downloads/editor.desktop"_qs)), LauncherTrust::Trusted);
    EXPECT_EQ(launcherTrust(file(u"home/.local/share/applications/evil.desktop"_qs)), LauncherTrust::Ask);
}

// Starting from 0644, marking adds only the owner's execute bit, giving 0744, and the file then
// counts as Trusted.
TEST_F(LauncherTrustFiles, TrustingSetsTheUsersExecutableBitAndNothingElse)
{
    const QString path = file(u"home/Downloads/Rechnung.pdf.desktop"_qs);
    writeFile(path, kEntry, kPlain);
    ASSERT_EQ(launcherTrust(path), LauncherTrust::Ask);
    EXPECT_TRUE(markLauncherTrusted(path));
    EXPECT_EQ(modeOf(path), mode_t(0744));
    EXPECT_EQ(launcherTrust(path), LauncherTrust::Trusted);
    // Marking a file that is not there reports failure.
    EXPECT_FALSE(markLauncherTrusted(file(u"home/Downloads/missing.desktop"_qs)));
}

// chown to another id needs root, so the test is skipped for other users.
TEST_F(LauncherTrustFiles, AnotherUsersLauncherIsNeitherTrustedNorMarked)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const QString path = file(u"home/Downloads/foreign.desktop"_qs);
    writeFile(path, kEntry, kExecutable);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    // Executable but owned by someone else still asks.
    EXPECT_EQ(launcherTrust(path), LauncherTrust::Ask);
    const QString plain = file(u"home/Downloads/foreign-plain.desktop"_qs);
    writeFile(plain, kEntry, kPlain);
    ASSERT_EQ(::chown(QFile::encodeName(plain).constData(), 65534, 65534), 0);
    // Marking another user's file fails and leaves its mode at 0644.
    EXPECT_FALSE(markLauncherTrusted(plain));
    EXPECT_EQ(modeOf(plain), mode_t(0644));
    EXPECT_EQ(launcherTrust(plain), LauncherTrust::Ask);
}

// Consent is needed only when the file asks and its plan starts a program; every other plan here
// returns false.
TEST_F(LauncherTrustFiles, OnlyAnUntrustedLauncherThatStartsAProgramNeedsConsent)
{
    const QString downloaded = file(u"home/Downloads/Rechnung.pdf.desktop"_qs);
    writeFile(downloaded, kEntry, kPlain);
    EXPECT_TRUE(launchNeedsConsent(downloaded, planLaunch(downloaded, QString())));

    const QString installed = file(u"home/.local/share/applications/Rechnung.pdf.desktop"_qs);
    writeFile(installed, kEntry, kPlain);
    EXPECT_FALSE(launchNeedsConsent(installed, planLaunch(installed, QString())));

    // A broken launcher keeps its message, and a link entry opens its address as a document would.
    const QString broken = file(u"home/Downloads/broken.desktop"_qs);
    writeFile(broken, "[Desktop Entry]\nType=Application\nName=Broken\n", kPlain);
    // An Application entry without Exec is planned as Broken, so its own message is shown instead
    // of a consent prompt.
    EXPECT_EQ(planLaunch(broken, QString()).kind, LaunchKind::Broken);
    EXPECT_FALSE(launchNeedsConsent(broken, planLaunch(broken, QString())));
    const QString link = file(u"home/Downloads/site.desktop"_qs);
    writeFile(link, "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org/\n", kPlain);
    EXPECT_FALSE(launchNeedsConsent(link, planLaunch(link, QString())));

    // An executable that is no launcher file is started as before.
    const QString script = file(u"home/Downloads/run.sh"_qs);
    writeFile(script, "#!/bin/sh\n", kExecutable);
    // A file without the launcher extension is executed without consent, even though it lies in
    // Downloads.
    EXPECT_FALSE(launchNeedsConsent(script, planLaunch(script, QString())));
}

// Plain words stay as they are and an empty word becomes ''. A word with blanks or shell
// characters is put in single quotes, and an inner quote is written as '\''. Line breaks, tabs,
// U+202E and U+3000 take the $'…' form with escapes.
TEST(ShellQuoted, ReadsBackAsTheSameWord)
{
    const struct {
        QString word;
        QString quoted;
    } cases[] = {
        {u"/usr/bin/sh"_qs, u"/usr/bin/sh"_qs},
        {u"--name=x,y:z@1%"_qs, u"--name=x,y:z@1%"_qs},
        {u"Müller.txt"_qs, u"Müller.txt"_qs},
        {QString(), u"''"_qs},
        {u"a b"_qs, u"'a b'"_qs},
        {u"it's"_qs, u"'it'\\''s'"_qs},
        {u"rm -rf ~; $(x) `y` \"z\""_qs, u"'rm -rf ~; $(x) `y` \"z\"'"_qs},
        {u"two\nlines"_qs, u"$'two\\nlines'"_qs},
        {u"tab\there 'q' \\"_qs, u"$'tab\\there \\'q\\' \\\\'"_qs},
        {u"fdp.exe\u202Efdp"_qs, u"$'fdp.exe\\u202efdp'"_qs},
        {u"wide\u3000blank"_qs, u"$'wide\\u3000blank'"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(shellQuoted(c.word), c.quoted);
        // Only the single-quoted and bare forms are read back through splitArguments; the $' forms
        // are checked by their text alone.
        if (!c.quoted.startsWith(u"$'"_qs))
            EXPECT_EQ(splitArguments(c.quoted), QStringList{c.word});
    }
}

// Each Exec line is planned, and every shown line is split again and compared with the planned
// program and arguments. The cases cover nested quotes, %F with dropped paths that contain a
// quote, %f with two parameters, and the %i, %c, %k and %% codes.
TEST_F(LauncherTrustFiles, TheCommandShownIsTheCommandPlanned)
{
    // The planned program is compared with the full path of sh found through PATH.
    const QString sh = QStandardPaths::findExecutable(u"sh"_qs);
    ASSERT_FALSE(sh.isEmpty());
    const struct {
        const char *exec;
        const char *parameters;
        QStringList dropped;
    } cases[] = {
        {"sh -c \"echo 'ran' > \\\\\"$HOME/x y\\\\\"\"", "", {}},
        {"sh -c 'echo $1 && rm -rf \"$2\"' arg %F", "\"a b.txt\" c", {u"/home/anna/it's.pdf"_qs}},
        {"sh %f", "one two", {}}, // one start per file
        {"sh --icon-%i %c %k %%", "", {}},
    };
    const QString path = file(u"home/Downloads/Rechnung.pdf.desktop"_qs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exec);
        writeFile(path,
                  "[Desktop Entry]\nType=Application\nName=Rechnung.pdf\nIcon=x-office-document\nExec=" +
                      QByteArray(c.exec) + '\n',
                  kPlain);
        LaunchOptions options;
        options.droppedPaths = c.dropped;
        const LaunchPlan plan = planLaunch(path, QString::fromUtf8(c.parameters), options);
        ASSERT_EQ(plan.kind, LaunchKind::Execute);
        const QStringList lines = shownCommandLines(plan);
        // There is one shown line for the first start plus one for each further start, as happens
        // when %f starts once per file.
        ASSERT_EQ(lines.size(), 1 + plan.furtherStarts.size());
        EXPECT_EQ(splitArguments(lines.at(0)), QStringList{plan.program} + plan.arguments);
        for (qsizetype i = 0; i < plan.furtherStarts.size(); ++i)
            EXPECT_EQ(splitArguments(lines.at(i + 1)), plan.furtherStarts.at(i));
        EXPECT_EQ(splitArguments(lines.at(0)).constFirst(), sh);
    }
    // A default plan shows no command lines.
    EXPECT_TRUE(shownCommandLines(LaunchPlan{}).isEmpty());
}

} // namespace
} // namespace tavrin
