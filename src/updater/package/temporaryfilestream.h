#pragma once

#include <QFile>
#include <QString>

#include <functional>

namespace tavrin {

// Creates an empty file with a unique name "<first three letters of prefix>XXXX.tmp" (XXXX four
// hexadecimal digits) in `folder`, or in the current folder when `folder` is empty. The file is
// created exclusively, so two callers never get the same name. Returns the full path. Throws
// IoError when no unique name can be created (folder missing or not writable, all names taken).
// `beforeCreate`, when given, is called with a free name just before it is created, so that a
// journal can record the name before the file exists.
using TemporaryNameHook = std::function<void(const QString &path)>;
QString CreateUniqueTemporaryFile(const QString &folder, const QString &prefix,
                                  const TemporaryNameHook &beforeCreate = {});

// The same in the folder open as `folderFd` (whose path is `folder`), keeping the new file open:
// returns its full path and its read-write descriptor, which the caller closes.
struct UniqueTemporaryFile {
    QString path;
    int fd = -1;
};
UniqueTemporaryFile CreateUniqueTemporaryFileAt(int folderFd, const QString &folder, const QString &prefix,
                                                const TemporaryNameHook &beforeCreate = {});

// A read-write file with a unique temporary name that lives exactly as long as this object:
// the destructor closes and deletes it, ignoring errors of both steps. The file is used through
// the descriptor it was created with, never opened again by its name.
class TTemporaryFileStream : public QFile {
public:
    // `prefix` defaults to the running program's file name (so the updater's files begin with
    // "upd"). Throws IoError when no unique file can be created or opened.
    explicit TTemporaryFileStream(const QString &folder = QString(), const QString &prefix = QString(),
                                  const TemporaryNameHook &beforeCreate = {});
    // The same in the folder open as `folderFd` (whose path is `folder`): created and, by the
    // destructor, removed through that descriptor, never through the folder's name.
    TTemporaryFileStream(int folderFd, const QString &folder, const QString &prefix,
                         const TemporaryNameHook &beforeCreate = {});
    ~TTemporaryFileStream() override;

    TTemporaryFileStream(const TTemporaryFileStream &) = delete;
    TTemporaryFileStream &operator=(const TTemporaryFileStream &) = delete;

    QString path() const { return m_path; }

private:
    void openOn(const UniqueTemporaryFile &file);

    QString m_path;
    int m_folderFd = -1; // a descriptor of its own of the folder, or -1 (removed by name)
};

} // namespace tavrin
