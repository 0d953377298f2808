#pragma once

#include <QByteArray>
#include <QString>

namespace tavrin {

// The bytes of a file read for the program's own use (a picture, a language file, a settings file),
// read so that no file can make the caller wait or fill its memory: the path is opened without
// blocking, and only a regular file is read. A FIFO, a socket or a device is refused before a byte
// is read, so that a file that never answers is never waited for; a file larger than `largest`
// bytes (also one that grows beyond it while it is read) is refused without being read whole.
struct RegularFileRead {
    enum class Status
    {
        Read,       // `bytes` holds the whole file
        Missing,    // nothing at the path (or a folder on the way is missing)
        NotRegular, // a folder, FIFO, socket or device
        TooLarge,   // more than `largest` bytes
        Unreadable, // no permission, or an error of the file system
    };
    Status status = Status::Unreadable;
    QByteArray bytes;
    QString error; // the system's text for Missing and Unreadable

    bool ok() const { return status == Status::Read; }
};

RegularFileRead readRegularFile(const QString &path, qint64 largest);

} // namespace tavrin
