#pragma once

#include <QIODevice>
#include <QtEndian>

#include <optional>

namespace tavrin {

// Reads until `size` bytes have arrived or the device has no more; a device may hand out a
// request in pieces. Returns the bytes read, or -1 when the device failed before any arrived.
inline qint64 ReadFully(QIODevice &device, void *target, qint64 size)
{
    auto *out = static_cast<char *>(target);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = device.read(out + done, size - done);
        if (got < 0)
            return done > 0 ? done : -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// Writes all of `size` bytes, going on after a short write (a disk that fills up takes part of a
// write, and only the next one fails with the reason). False when the device fails; its
// errorString() then says why.
inline bool WriteFully(QIODevice &device, const void *data, qint64 size)
{
    const auto *in = static_cast<const char *>(data);
    qint64 done = 0;
    while (done < size) {
        const qint64 put = device.write(in + done, size - done);
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

// True when exactly `size` bytes arrived.
inline bool ReadExactly(QIODevice &device, void *target, qint64 size)
{
    return ReadFully(device, target, size) == size;
}

// A little-endian 32-bit integer, or nothing when fewer than four bytes arrive.
inline std::optional<qint32> ReadInt32(QIODevice &device)
{
    char bytes[4];
    if (!ReadExactly(device, bytes, 4))
        return std::nullopt;
    return qFromLittleEndian<qint32>(bytes);
}

// How a copy of an exact number of bytes ended.
enum class CopyResult
{
    Done,
    ShortRead,   // the source ran out (or failed) first
    WriteFailed, // the target refused a write; its errorString() says why
};

// Copies exactly `size` bytes from `from` to `to` in blocks.
inline CopyResult CopyExactly(QIODevice &from, QIODevice &to, qint64 size)
{
    constexpr qint64 block = 65520;
    QByteArray buffer(int(qMin(size, block)), Qt::Uninitialized);
    while (size > 0) {
        const qint64 chunk = qMin(size, qint64(buffer.size()));
        if (!ReadExactly(from, buffer.data(), chunk))
            return CopyResult::ShortRead;
        if (!WriteFully(to, buffer.constData(), chunk))
            return CopyResult::WriteFailed;
        size -= chunk;
    }
    return CopyResult::Done;
}

} // namespace tavrin
