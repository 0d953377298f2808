/*
 * Exercises the update journal end to end. UpdateJournal writes one checksummed line per step into
 * the target folder, and ParseJournal reads such bytes back into JournalContents.
 * RecoverInterruptedPackage reads the journal left in a folder, then either rolls the unfinished
 * package back or finishes a committed one, removing the journal once the folder is settled.
 * hasInterruptedUpdate tells whether a journal is still there. Many tests write journals by hand
 * with line(): an H header whose field after the first number is 1 for all-or-nothing and 0 for
 * record by record, then T temporary file, D created folder, S saved old, N new in place, E record
 * done and C committed.
 */
#include "foldertree.h"

#include "common/platform/interruptedupdate.h"
#include "updater/engine/updatejournal.h"
#include "updater/engine/updatelog.h"
#include "updater/package/crc32.h"
#include "updater/package/ioerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tavrin {
namespace {

using test::readFile;
using test::snapshotTree;
using test::writeFile;

// One journal line as the writer forms it, for journals written by hand.
QByteArray line(const QByteArray &body)
{
    // The checksum is the CRC32 of the body alone, in lowercase hex and zero-padded to eight
    // digits, so a CRC of 0x1a2b becomes "00001a2b". A space and the body follow, and a newline
    // ends the line.
    return QByteArray::number(CalcCRC32(body.constData(), body.size()), 16).rightJustified(8, '0') + ' ' + body +
           '\n';
}

// Each test gets a fresh temporary root with an empty target folder in it, so m_root offers paths
// just outside the target for the escape checks.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The target keeps a trailing slash and path() simply appends to it, so names given to
        // path() must be relative.
        m_target = m_root.filePath(QStringLiteral("target")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(m_target));
    }
    QString path(const QString &name) const { return m_target + name; }
    void writeJournal(const QByteArray &bytes) { ASSERT_TRUE(writeFile(path(kUpdateJournalName), bytes)); }

    QTemporaryDir m_root;
    QString m_target;
};

TEST_F(JournalTest, EveryStepKindIsReadBackAsWritten)
{
    // The name holds a space, a percent sign, a line break and a non-ASCII letter. Because each
    // step ends at a newline, the writer must encode the break for it to come back intact.
    const QString odd = QStringLiteral("sub dir/na%me\nwith break ä.txt");
    {
        UpdateJournal journal(m_target);
        // begin() writes the header: the all-or-nothing flag, the package name and the package
        // CRC.
        journal.begin(true, QStringLiteral("pkg 1.upd"), 0x0badf00du);
        journal.record(JournalStep::TempFile, path(QStringLiteral("Upd0001.tmp")));
        journal.record(JournalStep::CreatedFolder, path(QStringLiteral("sub dir")));
        journal.record(JournalStep::SavedOld, path(odd), path(QStringLiteral("Upd0002.tmp")));
        journal.record(JournalStep::NewInPlace, path(odd));
        journal.record(JournalStep::RecordDone);
        journal.record(JournalStep::Committed);
    }
    // Paths come back relative to the target folder, as the expected list shows.
    const JournalContents contents = ParseJournal(readFile(path(kUpdateJournalName)));
    EXPECT_TRUE(contents.headerRead);
    EXPECT_TRUE(contents.allOrNothing);
    EXPECT_EQ(contents.packageName, QStringLiteral("pkg 1.upd"));
    EXPECT_EQ(contents.packageCrc, std::optional<quint32>(0x0badf00du));
    const std::vector<std::tuple<JournalStep, QString, QString>> expected{
        {JournalStep::TempFile, QStringLiteral("Upd0001.tmp"), QString()},
        {JournalStep::CreatedFolder, QStringLiteral("sub dir"), QString()},
        {JournalStep::SavedOld, odd, QStringLiteral("Upd0002.tmp")},
        {JournalStep::NewInPlace, odd, QString()},
        {JournalStep::RecordDone, QString(), QString()},
        {JournalStep::Committed, QString(), QString()}};
    ASSERT_EQ(contents.entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(contents.entries[i].step, std::get<0>(expected[i])) << i;
        EXPECT_EQ(contents.entries[i].path, std::get<1>(expected[i])) << i;
        EXPECT_EQ(contents.entries[i].saved, std::get<2>(expected[i])) << i;
    }
    // Writing Committed does not remove the journal. The folder counts as interrupted until
    // recovery settles it.
    EXPECT_TRUE(hasInterruptedUpdate(m_target));
}

// Every line the writer puts down is one its own reader takes back; a step it could not take
// back (the target folder itself, a path outside it, a missing or surplus field) is refused
// before anything is written.
TEST_F(JournalTest, NoLineIsWrittenThatTheReaderRefuses)
{
    // written says whether record() must accept the step, leaving one entry to read back, or throw
    // IoError, leaving the journal with its header alone.
    struct Step {
        const char *what;
        JournalStep step;
        QString path;
        QString saved;
        bool written;
    };
    const QString outside = m_root.filePath(QStringLiteral("outside.txt"));
    const Step steps[] = {
        {"temporary file", JournalStep::TempFile, path(QStringLiteral("Upd0001.tmp")), QString(), true},
        {"new in place", JournalStep::NewInPlace, path(QStringLiteral("a/b.txt")), QString(), true},
        {"created folder", JournalStep::CreatedFolder, path(QStringLiteral("a")), QString(), true},
        {"saved old", JournalStep::SavedOld, path(QStringLiteral("a/b.txt")), path(QStringLiteral("Upd0002.tmp")),
         true},
        {"record done", JournalStep::RecordDone, QString(), QString(), true},
        {"committed", JournalStep::Committed, QString(), QString(), true},
        {"the target folder itself", JournalStep::CreatedFolder, m_target, QString(), false},
        {"the target folder without its slash", JournalStep::CreatedFolder, m_target.chopped(1), QString(), false},
        {"a path outside", JournalStep::NewInPlace, outside, QString(), false},
        {"a path leading out", JournalStep::TempFile, path(QStringLiteral("../outside.txt")), QString(), false},
        {"no path", JournalStep::TempFile, QString(), QString(), false},
        {"saved old without the saved name", JournalStep::SavedOld, path(QStringLiteral("b.txt")), QString(),
         false},
        {"record done with a path", JournalStep::RecordDone, path(QStringLiteral("b.txt")), QString(), false},
    };
    for (const Step &s : steps) {
        // Each step starts a new journal, so exactly one step line, or none, follows the header.
        QFile::remove(path(kUpdateJournalName));
        {
            UpdateJournal journal(m_target);
            journal.begin(false, QStringLiteral("pkg.upd"), 7u);
            if (s.written)
                EXPECT_NO_THROW(journal.record(s.step, s.path, s.saved)) << s.what;
            else
                EXPECT_THROW(journal.record(s.step, s.path, s.saved), IoError) << s.what;
        }
        const QByteArray bytes = readFile(path(kUpdateJournalName));
        JournalContents contents;
        // Whatever record() refused, the bytes on disk still parse, so no partial line was put
        // down.
        ASSERT_NO_THROW(contents = ParseJournal(bytes)) << s.what << ": " << bytes.toStdString();
        EXPECT_EQ(contents.packageCrc, std::optional<quint32>(7u)) << s.what;
        ASSERT_EQ(contents.entries.size(), s.written ? 1u : 0u) << s.what;
        if (s.written)
            EXPECT_EQ(contents.entries[0].step, s.step) << s.what;
    }
}

// A journal of an earlier version names no package CRC: read as before.
TEST_F(JournalTest, AHeaderWithoutThePackageCrcIsStillRead)
{
    const QByteArray body("H 1 0 old.upd");
    // Formed by hand as line() does it, with a header that ends at the package name.
    writeJournal(QByteArray::number(CalcCRC32(body.constData(), body.size()), 16).rightJustified(8, '0') + ' ' +
                 body + '\n');
    const JournalContents contents = ParseJournal(readFile(path(kUpdateJournalName)));
    EXPECT_TRUE(contents.headerRead);
    EXPECT_EQ(contents.packageName, QStringLiteral("old.upd"));
    EXPECT_FALSE(contents.packageCrc.has_value());
}

// The run that wrote the journal settles it knowing what it created: a temporary name that now
// holds another file (one a record put there, say) keeps it.
TEST_F(JournalTest, SettlingRemovesOnlyTheTemporaryFilesTheRunCreated)
{
    // All three names are recorded as temporary. The run creates files under ours and theirs, but
    // creates nothing under reserved.
    const QString ours = path(QStringLiteral("Upd0001.tmp"));
    const QString theirs = path(QStringLiteral("Upd0002.tmp"));
    const QString reserved = path(QStringLiteral("Upd0003.tmp"));
    // CreatedFiles maps each path to the device and inode of the file the run made there. Recovery
    // removes a temporary name only while it still holds that same file.
    CreatedFiles created;
    {
        UpdateJournal journal(m_target);
        journal.begin(false, QStringLiteral("pkg.upd"), 0u);
        // recordEach writes one TempFile step for each name.
        journal.recordEach(JournalStep::TempFile, {ours, theirs, reserved});
        EXPECT_TRUE(journal.namesTemporary(theirs));
        EXPECT_FALSE(journal.namesTemporary(path(QStringLiteral("other.txt"))));
        for (const QString &name : {ours, theirs}) {
            ASSERT_TRUE(writeFile(name, "temporary"));
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &info), 0);
            created[name] = {info.st_dev, info.st_ino};
        }
    }
    // Another file took the second name since (written while the first was still there, so
    // that it is another file and not one that got the freed number back).
    ASSERT_TRUE(writeFile(path(QStringLiteral("elsewhere")), "a file of the package"));
    ASSERT_TRUE(QFile::remove(theirs));
    // theirs now names the renamed file. Its inode differs from the recorded one because both
    // files existed at the same time.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("elsewhere")), theirs));
    // reserved has no entry in created, so the file written under it now is not the run's and must
    // stay.
    ASSERT_TRUE(writeFile(reserved, "nobody's temporary file"));
    RecoverInterruptedPackage(m_target, nullptr, &created);
    EXPECT_FALSE(QFileInfo::exists(ours));
    EXPECT_EQ(readFile(theirs), QByteArray("a file of the package"));
    EXPECT_TRUE(QFileInfo::exists(reserved));
    // The settled journal is removed even though one recorded name was kept.
    EXPECT_FALSE(hasInterruptedUpdate(m_target));
}

TEST_F(JournalTest, AJournalCutAtAnyByteReadsAsTheStepsBeforeTheCut)
{
    {
        UpdateJournal journal(m_target);
        journal.begin(false, QStringLiteral("pkg.upd"), 1u);
        journal.record(JournalStep::TempFile, path(QStringLiteral("Upd0001.tmp")));
        journal.record(JournalStep::SavedOld, path(QStringLiteral("a/b.txt")), path(QStringLiteral("Upd0002.tmp")));
        journal.record(JournalStep::RecordDone);
        journal.record(JournalStep::CreatedFolder, path(QStringLiteral("c")));
    }
    const QByteArray whole = readFile(path(kUpdateJournalName));
    const JournalContents full = ParseJournal(whole);
    ASSERT_EQ(full.entries.size(), 4u);
    // previous makes sure the entry count never shrinks as more bytes are kept.
    size_t previous = 0;
    // cut runs from 0, where there is no header and no entries, up to and including the whole
    // size.
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        JournalContents part;
        ASSERT_NO_THROW(part = ParseJournal(whole.left(cut))) << "cut at " << cut;
        // Only whole lines count: the step of a line cut short was never begun.
        const qsizetype lines = whole.left(cut).count('\n');
        EXPECT_EQ(part.headerRead, lines >= 1) << "cut at " << cut;
        // The header is the first whole line, so there is one entry fewer than complete lines, and
        // never fewer than zero.
        ASSERT_EQ(part.entries.size(), size_t(std::max<qsizetype>(0, lines - 1))) << "cut at " << cut;
        EXPECT_GE(part.entries.size(), previous);
        previous = part.entries.size();
        for (size_t i = 0; i < part.entries.size(); ++i) {
            EXPECT_EQ(part.entries[i].step, full.entries[i].step);
            EXPECT_EQ(part.entries[i].path, full.entries[i].path);
        }
    }
    // A damaged line ends the journal as a cut would.
    QByteArray damaged = whole;
    // Changing a byte of the SavedOld line breaks its CRC, and reading stops there without an
    // error. Only the first entry, TempFile, is read; the RecordDone and CreatedFolder lines after
    // it are dropped too.
    damaged[damaged.indexOf("Upd0002")] = 'X';
    EXPECT_EQ(ParseJournal(damaged).entries.size(), 1u);
}

TEST_F(JournalTest, AJournalNamingAPathOutsideTheTargetIsRefusedAndNothingIsDone)
{
    ASSERT_TRUE(writeFile(m_root.filePath(QStringLiteral("outside.txt")), "precious"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("inside.txt")), "inside"));
    const QByteArray header = line("H 1 1 pkg.upd");
    // Each bad line carries a correct CRC, so it is refused rather than treated as a cut. The
    // lines are: a path climbing out with "..", an absolute path, a saved name outside, ".."
    // inside a path, the parent folder itself, a climb hidden in percent-encoded backslashes, and
    // an unknown step letter.
    const QByteArray badLines[] = {
        line("N ../outside.txt"),
        line("N " + QFile::encodeName(m_root.filePath(QStringLiteral("outside.txt"))).toPercentEncoding("/.")),
        line("S inside.txt ../outside.txt"),
        line("T a/../../outside.txt"),
        line("D .."),
        line("N a%5C..%5C..%5Coutside.txt"),
        line("Q inside.txt"),
    };
    for (const QByteArray &bad : badLines) {
        const QByteArray journal = header + bad;
        // The parser throws JournalError rather than stopping quietly as it does at a damaged
        // line.
        EXPECT_THROW(ParseJournal(journal), JournalError) << bad.constData();
        writeJournal(journal);
        // Recovery throws the same error without acting on the lines before it, and leaves both
        // files and the journal as they were.
        EXPECT_THROW(RecoverInterruptedPackage(m_target, nullptr), JournalError) << bad.constData();
        EXPECT_EQ(readFile(m_root.filePath(QStringLiteral("outside.txt"))), "precious");
        EXPECT_EQ(readFile(path(QStringLiteral("inside.txt"))), "inside");
        EXPECT_TRUE(hasInterruptedUpdate(m_target)) << "an untrusted journal stays for a person to look at";
    }
}

TEST_F(JournalTest, RecoveryFollowsNoLinkOutOfTheTargetFolder)
{
    const QString outside = m_root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/victim.txt"), "precious"));
    // link is a symbolic link inside the target to a folder outside it, so "link/victim.txt" reads
    // as a path inside the target yet resolves outside.
    ASSERT_TRUE(QFile::link(outside, path(QStringLiteral("link"))));
    writeJournal(line("H 1 1 pkg.upd") + line("N link/victim.txt") + line("T link/victim.txt"));
    // Unlike the refused journals, this one raises no error. Recovery does not act through the
    // link, yet still settles the journal and removes it.
    RecoverInterruptedPackage(m_target, nullptr);
    EXPECT_EQ(readFile(outside + QStringLiteral("/victim.txt")), "precious");
    EXPECT_FALSE(hasInterruptedUpdate(m_target));
}

// Folder states an interrupted package can leave, the journal it left, and the folder the next
// run must make of them.
struct RecoveryCase {
    const char *name;
    QMap<QString, QByteArray> before; // files in the folder when the run starts
    // The raw journal bytes, made with line().
    QByteArray journal;
    // The files, folders excluded, that the folder must hold after recovery.
    QMap<QString, QByteArray> after;
    // Whether recovery must report that it undid the package rather than finishing it.
    bool rolledBack;
};

TEST_F(JournalTest, RecoveryRollsBackWhatIsUnfinishedAndFinishesWhatIsCommitted)
{
    // In the first case nothing is committed, so the steps are undone. The new a.txt goes,
    // Upd0001.tmp moves back to a.txt, and Upd0002.tmp is removed, leaving only a.txt with "old
    // a". In the last case, record by record, the first record ended with E, so gone.txt stays
    // gone and its saved copy is dropped, while the cut second record is undone.
    const RecoveryCase cases[] = {
        {"all or nothing, cut after a replacement: the old file comes back",
         {{"a.txt", "new a"}, {"Upd0001.tmp", "old a"}, {"Upd0002.tmp", "content"}},
         line("H 1 1 p.upd") + line("T Upd0002.tmp") + line("T Upd0001.tmp") + line("S a.txt Upd0001.tmp") +
             line("N a.txt"),
         {{"a.txt", "old a"}},
         true},
        {"all or nothing, cut between setting aside and renaming the new version",
         {{"Upd0001.tmp", "old a"}, {"Upd0003.tmp", "new a, not yet in place"}},
         line("H 1 1 p.upd") + line("T Upd0001.tmp") + line("S a.txt Upd0001.tmp") + line("T Upd0003.tmp") +
             line("N a.txt"),
         {{"a.txt", "old a"}},
         true},
        {"all or nothing, a new file in a new folder goes with its folder",
         {{"keep.txt", "keep"}, {"sub/new.txt", "new"}},
         line("H 1 1 p.upd") + line("D sub") + line("N sub/new.txt"),
         {{"keep.txt", "keep"}},
         true},
        {"all or nothing, undone in the run already: the restored file stays",
         {{"a.txt", "old a"}},
         line("H 1 1 p.upd") + line("T Upd0001.tmp") + line("S a.txt Upd0001.tmp") + line("N a.txt"),
         {{"a.txt", "old a"}},
         true},
        {"all or nothing, committed: saved old files go, the new tree stays",
         {{"a.txt", "new a"}, {"Upd0001.tmp", "old a"}, {"b.txt", "new b"}},
         line("H 1 1 p.upd") + line("S a.txt Upd0001.tmp") + line("N a.txt") + line("N b.txt") + line("C"),
         {{"a.txt", "new a"}, {"b.txt", "new b"}},
         false},
        {"record by record: finished records stand, the cut one is undone",
         {{"Upd0001.tmp", "old gone"}, {"Upd0002.tmp", "old repl"}, {"Upd0003.tmp", "half"}},
         line("H 1 0 p.upd") + line("S gone.txt Upd0001.tmp") + line("E") + line("S repl.txt Upd0002.tmp") +
             line("T Upd0003.tmp"),
         {{"repl.txt", "old repl"}},
         true},
    };
    for (const RecoveryCase &c : cases) {
        // The folder is rebuilt for each case, so no file of one case carries over into the next.
        QDir(m_target).removeRecursively();
        QDir().mkpath(m_target);
        for (auto it = c.before.begin(); it != c.before.end(); ++it)
            ASSERT_TRUE(writeFile(path(it.key()), it.value()));
        writeJournal(c.journal);
        UpdateLog log;
        const RecoveryOutcome outcome = RecoverInterruptedPackage(m_target, &log);
        EXPECT_TRUE(outcome.found) << c.name;
        EXPECT_EQ(outcome.rolledBack, c.rolledBack) << c.name;
        EXPECT_EQ(outcome.packageName, QStringLiteral("p.upd")) << c.name;
        QMap<QString, QByteArray> files;
        // snapshotTree gives folders the value "<dir>". They are dropped so that only files are
        // compared.
        const QMap<QString, QByteArray> tree = snapshotTree(m_target);
        for (auto it = tree.begin(); it != tree.end(); ++it)
            if (it.value() != "<dir>")
                files.insert(it.key(), it.value());
        QMap<QString, QByteArray> expected;
        for (auto it = c.after.begin(); it != c.after.end(); ++it)
            expected.insert(it.key(), it.value());
        EXPECT_EQ(files, expected) << c.name;
        EXPECT_FALSE(hasInterruptedUpdate(m_target)) << c.name;
        // The log names the recovered package.
        EXPECT_TRUE(log.text().contains(QStringLiteral("p.upd"))) << c.name;
    }
}

TEST_F(JournalTest, NoJournalMeansNothingToDo)
{
    // A file under a name shaped like a temporary one is not touched when there is no journal:
    // recovery acts only on what a journal names.
    ASSERT_TRUE(writeFile(path(QStringLiteral("Upd0001.tmp")), "a file of the user's that looks like ours"));
    EXPECT_FALSE(RecoverInterruptedPackage(m_target, nullptr).found);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Upd0001.tmp"))));
}

} // namespace
// Repair acts on the entries of the target folder themselves: a set-aside entry that is a link
// to a file elsewhere is removed as a link; the file it points to keeps its mode and content.
TEST_F(JournalTest, RepairNeverFollowsALinkWhenChangingModesOrRemoving)
{
    const QString outside = m_root.filePath(QStringLiteral("outside.txt"));
    ASSERT_TRUE(writeFile(outside, "not the updater's"));
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0440), 0);
    // stat follows the link, so this reads the mode of the outside file itself.
    const auto modeOfOutside = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(outside).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    for (const bool committed : {true, false}) {
        // Upd0001.tmp is a symbolic link to the outside file and stands as the saved old a.txt.
        ASSERT_TRUE(QFile::link(outside, path(QStringLiteral("Upd0001.tmp"))));
        QByteArray journal = line("H 1 1 pkg.upd") + line("S a.txt Upd0001.tmp");
        // With C the package counts as finished, without it as unfinished. In neither case may the
        // file behind the link change.
        if (committed)
            journal += line("C");
        writeJournal(journal);

        RecoverInterruptedPackage(m_target, nullptr);

        EXPECT_EQ(modeOfOutside(), 0440u) << committed;
        EXPECT_EQ(readFile(outside), QByteArray("not the updater's")) << committed;
        EXPECT_FALSE(QFileInfo::exists(path(kUpdateJournalName)));
        // Both names are cleared so the next pass can plant the link again.
        QFile::remove(path(QStringLiteral("a.txt")));
        QFile::remove(path(QStringLiteral("Upd0001.tmp")));
    }
}

// A folder set aside by an all-or-nothing package held no files; whatever came into it since
// is a user's and stays when the package is finished.
TEST_F(JournalTest, FinishingAPackageKeepsFilesInASetAsideFolder)
{
    // Upd0001.tmp holds a file in a subfolder, while Upd0002.tmp holds only empty folders.
    ASSERT_TRUE(writeFile(path(QStringLiteral("Upd0001.tmp/empty/mine.txt")), "mine"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Upd0002.tmp/a/b"))));
    // A committed journal, so both set-aside folders are to be dropped.
    writeJournal(line("H 1 1 pkg.upd") + line("S fold Upd0001.tmp") + line("S other Upd0002.tmp") + line("C"));

    RecoverInterruptedPackage(m_target, nullptr);

    EXPECT_EQ(readFile(path(QStringLiteral("Upd0001.tmp/empty/mine.txt"))), QByteArray("mine"));
    // The folder holding only empty folders is removed whole. The one holding a user's file keeps
    // that file.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Upd0002.tmp"))));
}

// The package name a journal carries cannot add a line to the log of the next run.
TEST_F(JournalTest, APackageNameWithLineBreaksAddsNoLineToTheLog)
{
    // The header has no CRC field. Once percent-decoded, its package name holds a CR LF pair
    // followed by text shaped like a log line.
    writeJournal(line("H 1 0 evil%0D%0AUpdates%20not%20applied."));
    UpdateLog log;
    RecoverInterruptedPackage(m_target, &log);
    // Each control byte is logged as \x and two hex digits, so the whole name stays on one
    // indented line.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("   evil\\x0D\\x0AUpdates not applied.")))
        << log.lines().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(log.lines().contains(QStringLiteral("Updates not applied.")));
}

} // namespace tavrin
