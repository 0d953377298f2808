// Settings files that are no regular file (a FIFO that no one writes) or far beyond any real size:
// the readers give the built-in value at once, and the writer replaces such a file with its own.
#include "common/settings/formstorage.h"
#include "common/settings/settingsstream.h"
#include "filebytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <sys/stat.h>

using namespace tavrin;
using tavrin::test::fileBytes;
using tavrin::test::writeBytes;

namespace {

// Runs `work` and fails the whole test program when it has not returned within a few seconds: a
// reader that waits on a FIFO would wait for ever.
void returnsSoon(const char *what, std::function<void()> work)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([work = std::move(work), done] {
        work();
        done->set_value();
    }).detach();
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        std::fprintf(stderr, "%s has not returned after 10 s: it waits on the file\n", what);
        std::_Exit(1);
    }
}

struct SpecialFileCase {
    const char *name;
    void (*make)(const QString &path); // puts the special file at path
};

void makeFifo(const QString &path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

void makeOversized(const QString &path)
{
    writeBytes(path, "[Formstart]\ncheckstart_Checked=FALSE\n");
    ASSERT_TRUE(QFile::resize(path, kLargestSettingsFile + 1));
}

class SpecialSettingsFile : public testing::TestWithParam<SpecialFileCase> {
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_P(SpecialSettingsFile, StreamReaderGivesNothingAtOnce)
{
    const QString file = path(kLanguageFileName);
    GetParam().make(file);
    std::optional<QString> text = QStringLiteral("not read");
    bool tooLarge = false;
    returnsSoon("readSettingsStream", [&] { text = readSettingsStream(file, &tooLarge); });
    EXPECT_EQ(text, std::nullopt);
    EXPECT_EQ(tooLarge, GetParam().make == &makeOversized);
}

TEST_P(SpecialSettingsFile, CheckstartReaderKeepsTheValueAtOnce)
{
    const QString file = path(kFormStartFileName);
    GetParam().make(file);
    bool checked = false;
    bool tooLarge = false;
    returnsSoon("readCheckstart", [&] { checked = readCheckstart(file, true, &tooLarge); });
    EXPECT_TRUE(checked) << "the file's FALSE counts only in a file of ours";
    EXPECT_EQ(tooLarge, GetParam().make == &makeOversized);
}

TEST_P(SpecialSettingsFile, CheckstartWriterReplacesItWithItsOwnFile)
{
    const QString file = path(kFormStartFileName);
    GetParam().make(file);
    bool written = false;
    returnsSoon("writeCheckstart", [&] { written = writeCheckstart(file, false); });
    ASSERT_TRUE(written);
    EXPECT_EQ(fileBytes(file), "[Formstart]\nFormVersion=0\ncheckstart_Checked=FALSE\n");
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialSettingsFile,
                         testing::Values(SpecialFileCase{"fifo", &makeFifo},
                                         SpecialFileCase{"oversized", &makeOversized}),
                         [](const testing::TestParamInfo<SpecialFileCase> &info) { return info.param.name; });

TEST(SettingsFileSize, AStreamOfExactlyTheBoundIsStillRead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(kLanguageFileName);
    // The stream parser ignores what follows the stream's end.
    QByteArray bytes = settingsStreamBytes(SettingsEdit::Language, QStringLiteral("EN"));
    bytes.append(QByteArray(kLargestSettingsFile - bytes.size(), '\0'));
    writeBytes(file, bytes);
    EXPECT_EQ(readSettingsStream(file), QStringLiteral("EN"));
}

} // namespace
