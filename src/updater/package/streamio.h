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

} // namespace tavrin
