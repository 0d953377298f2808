/*
 * Reads a whole file into memory only when it is a regular file of at most `largest` bytes. The
 * path is opened without blocking, and a failed open is classified by errno. fstat() then checks
 * the open descriptor, so the checks apply to the very file that is read. The read loop grows the
 * buffer up to one byte past the limit, so a file that grows meanwhile is caught.
 */
#include "common/platform/regularfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

RegularFileRead failed(RegularFileRead::Status status, int error = 0)
{
    RegularFileRead result;
    result.status = status;
    // An error of 0 leaves the text empty, as for NotRegular and TooLarge.
    if (error)
        result.error = QString::fromLocal8Bit(std::strerror(error));
    return result;
}

// Closes the descriptor when the read ends, however it ends.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        // The -1 from a failed open is never passed to close().
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

RegularFileRead readRegularFile(const QString &path, qint64 largest)
{
    using Status = RegularFileRead::Status;
    if (path.isEmpty())
        return failed(Status::Missing);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const Descriptor file{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return failed(Status::Missing, error);
        if (error == ENXIO) // a socket, or a device that is not there
            return failed(Status::NotRegular);
        return failed(Status::Unreadable, error);
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0)
        return failed(Status::Unreadable, errno);
    if (!S_ISREG(status.st_mode))
        return failed(Status::NotRegular);
    if (status.st_size > largest)
        return failed(Status::TooLarge);

    RegularFileRead result;
    // One byte more than allowed tells a file that grew meanwhile.
    result.bytes.resize(qsizetype(status.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled > largest)
                return failed(Status::TooLarge);
            // Grows to at most largest + 1: with largest 10000 and a 100-byte file the buffer
            // starts at 101 and, when full, becomes min(10001, 101 * 2 + 4096) = 4298.
            result.bytes.resize(qsizetype(std::min<qint64>(largest + 1, qint64(filled) * 2 + 4096)));
        }
        const ssize_t got = ::read(file.fd, result.bytes.data() + filled, size_t(result.bytes.size() - filled));
        if (got < 0) {
            // A read cut short by a signal is retried.
            if (errno == EINTR)
                continue;
            return failed(Status::Unreadable, errno);
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > largest)
        return failed(Status::TooLarge);
    result.bytes.truncate(filled);
    result.status = Status::Read;
    return result;
}

} // namespace tavrin
