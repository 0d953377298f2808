// Reading a file for the program's own use: only a regular file is read, never waited for, and
// never beyond the bound.
#include "common/platform/regularfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavrin {
namespace {

using Status = RegularFileRead::Status;

// One table row: make puts something at the path and returns false if it could not, largest is the
// byte bound given to readRegularFile, and bytes stays empty for every status but Read.
struct PathCase {
    const char *name;
    bool (*make)(const QString &path); // what to put at the path
    qint64 largest;
    Status status;
    QByteArray bytes; // for Status::Read
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only if the whole array went out in one write call, so a short write fails the
    // setup rather than the read.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QByteArray kText = "[Misc]\nk=v\n";

// The bound is inclusive: at exactly kText.size() the file is read, one byte less gives TooLarge.
// Opening a FIFO for reading blocks until a writer appears, so the NotRegular result for one
// without a writer shows the path was not waited on; a link to a regular file is followed and
// read.
const PathCase kPathCases[] = {
    {"regularFile", [](const QString &p) { return writeFile(p, kText); }, 100, Status::Read, kText},
    {"fileOfExactlyTheBound", [](const QString &p) { return writeFile(p, kText); }, kText.size(), Status::Read,
     kText},
    {"emptyFile", [](const QString &p) { return writeFile(p, {}); }, 0, Status::Read, {}},
    {"fileOneByteOverTheBound", [](const QString &p) { return writeFile(p, kText); }, kText.size() - 1,
     Status::TooLarge, {}},
    {"nothing", [](const QString &) { return true; }, 100, Status::Missing, {}},
    {"folder", [](const QString &p) { return QDir().mkdir(p); }, 100, Status::NotRegular, {}},
    {"fifoWithoutWriter", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
     100, Status::NotRegular, {}},
    {"socket",
     [](const QString &p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const QByteArray name = QFile::encodeName(p);
         // The socket path must fit in sun_path with its terminating zero, hence >= rather than >;
         // a temporary path that is too long fails the setup.
         if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
             return false;
         std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
         const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
         ::close(fd); // the socket file stays
         return bound;
     },
     100, Status::NotRegular, {}},
    {"linkToAFile",
     [](const QString &p) { return writeFile(p + QStringLiteral(".target"), kText) && QFile::link(p + QStringLiteral(".target"), p); },
     100, Status::Read, kText},
};

class ReadRegularFile : public testing::TestWithParam<PathCase> {};

TEST_P(ReadRegularFile, GivesTheStatusOfThePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(GetParam().make(path));
    const RegularFileRead read = readRegularFile(path, GetParam().largest);
    EXPECT_EQ(int(read.status), int(GetParam().status));
    EXPECT_EQ(read.bytes, GetParam().bytes);
    EXPECT_EQ(read.ok(), GetParam().status == Status::Read);
}

// Each row's name becomes its test name, so every row is reported on its own.
INSTANTIATE_TEST_SUITE_P(Paths, ReadRegularFile, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase> &info) { return info.param.name; });

TEST(ReadRegularFileUnreadable, SaysWhyWithTheSystemsText)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(writeFile(path, kText));
    // Only the owner's write permission is left, so reading is refused while the file stays
    // regular and within the bound.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const RegularFileRead read = readRegularFile(path, 100);
    EXPECT_EQ(int(read.status), int(Status::Unreadable));
    // The system's text arrives in error; its wording is not checked.
    EXPECT_FALSE(read.error.isEmpty());
}

} // namespace
} // namespace tavrin
