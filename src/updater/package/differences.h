#pragma once

#include "common/error/error.h"
#include "common/lang/messagekeys.h"

#include <QtGlobal>
#include <functional>
#include <limits>
#include <memory>

class QIODevice;

namespace tavrin {

// Limits of the difference stream: the old block, the stored data or insertion pool, the command
// table and every produced block each fit in one buffer of this size.
inline constexpr qint64 DifferenceBufferSize = 2 * 1024 * 1024;

// Layout constants of the difference stream, shared with the maker's generator.
namespace diff {
inline constexpr quint8 StoredBlock = 0;
inline constexpr quint8 PatchedBlock = 1;
inline constexpr int CommandSize = 10; // CopyLen (uint16), OldPos (int32), NewPos (int32)
} // namespace diff

// Any fault while applying a difference stream: the stream is damaged or does not fit the old
// file. The message is always "CRC Error".
class DifferenceStreamError : public Error {
public:
    DifferenceStreamError() : Error(QStringLiteral("CRC Error")) {}
};

// The output would pass the size the caller allows for it.
class DifferenceOutputTooLarge : public Error {
public:
    DifferenceOutputTooLarge() : Error(Message(msg::mssupdgrows)) {}
};

// Called with the number of difference-stream bytes consumed since the previous call (often 0:
// the call then only gives the caller a chance to keep its windows alive).
using DiffProgress = std::function<void(qint64 consumedSinceLastCall)>;

class DifferenceWorkspace;

// Rebuilds the new version of a file from the installed version `oldFile` (at position 0) and
// the difference stream `diffStream` (at its first block), writing to `newFile` (empty, open for
// writing). Returns after the end block. Throws DifferenceStreamError for every fault: a wrong CRC, an
// unknown block kind, a length above DifferenceBufferSize, a command outside its old block or
// behind the output position, a produced block over the limit, output that would pass
// `maxOutput` bytes (DifferenceOutputTooLarge instead, checked before each block is written), or
// a stream that ends early. A
// failed write of `newFile` throws IoError with the device's reason. Bytes already written stay
// written; closes none of the streams.
void ApplyDifferences(QIODevice &oldFile, QIODevice &diffStream, QIODevice &newFile,
                      const DiffProgress &progress = {},
                      qint64 maxOutput = std::numeric_limits<qint64>::max());

// The same, working in the buffers of `workspace` instead of buffers of its own.
void ApplyDifferences(QIODevice &oldFile, QIODevice &diffStream, QIODevice &newFile,
                      DifferenceWorkspace &workspace, const DiffProgress &progress = {},
                      qint64 maxOutput = std::numeric_limits<qint64>::max());

// The four block buffers ApplyDifferences works in (old block, stored data or insertion pool,
// command table, produced block), each DifferenceBufferSize bytes, taken at the first call that uses
// the workspace. A caller that applies many streams one after the other keeps one workspace for
// all of them, so that the 8 MB are allocated once rather than at every call. Nothing of one call
// is read by the next: every byte a call reads from a buffer was filled by that call. One call at a
// time per workspace.
class DifferenceWorkspace {
public:
    DifferenceWorkspace() = default;
    DifferenceWorkspace(const DifferenceWorkspace &) = delete;
    DifferenceWorkspace &operator=(const DifferenceWorkspace &) = delete;

private:
    friend void ApplyDifferences(QIODevice &, QIODevice &, QIODevice &, DifferenceWorkspace &,
                                 const DiffProgress &, qint64);
    void ensure();

    std::unique_ptr<quint8[]> m_oldBlock;
    std::unique_ptr<quint8[]> m_data;
    std::unique_ptr<quint8[]> m_table;
    std::unique_ptr<quint8[]> m_newBlock;
};

} // namespace tavrin
