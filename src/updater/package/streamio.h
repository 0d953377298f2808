#pragma once

#include <QIODevice>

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

} // namespace tavrin
