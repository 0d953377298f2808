/*
 * Tests TTemporaryFileStream: each stream creates its own file in the given folder, or the current
 * folder when none is given, opens it for reading and writing, and deletes that file, and only
 * that one, when the object is destroyed, even after an early close. Creating one in a folder that
 * does not exist throws IoError, as does CreateUniqueTemporaryFile.
 */
#include "updater/package/ioerror.h"
#include "updater/package/temporaryfilestream.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace tavrin;

TEST(TemporaryFileStream, UniqueFilesEachDeletedOnlyByItsOwner)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto first = std::make_unique<TTemporaryFileStream>(dir.path(), QStringLiteral("update"));
    auto second = std::make_unique<TTemporaryFileStream>(dir.path(), QStringLiteral("update"));
    EXPECT_NE(first->path(), second->path());
    // With the prefix "update" the expected name keeps only "upd", followed by four uppercase hex
    // digits and ".tmp".
    const QRegularExpression pattern(QStringLiteral("^upd[0-9A-F]{4}\\.tmp$"));
    for (const auto *stream : {first.get(), second.get()}) {
        EXPECT_TRUE(pattern.match(QFileInfo(stream->path()).fileName()).hasMatch())
            << stream->path().toStdString();
        EXPECT_EQ(QFileInfo(stream->path()).absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_TRUE(stream->isOpen());
        EXPECT_TRUE(stream->isWritable() && stream->isReadable());
    }

    ASSERT_EQ(first->write("hello"), 5);
    // After write the position is at the end, so it must go back to 0 before readAll returns the
    // bytes.
    first->seek(0);
    EXPECT_EQ(first->readAll(), QByteArray("hello"));

    const QString firstPath = first->path();
    const QString secondPath = second->path();
    // Destroying the first stream must remove its file while leaving the second one in place.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(firstPath));
    EXPECT_TRUE(QFileInfo::exists(secondPath));
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(secondPath));
}

TEST(TemporaryFileStream, EmptyFolderMeansTheCurrentFolder)
{
    QTemporaryDir dir;
    // The current folder is process-wide, so it is saved here and restored after the check to keep
    // later tests unaffected.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    {
        TTemporaryFileStream stream;
        EXPECT_EQ(QFileInfo(stream.path()).absolutePath(), QDir(dir.path()).absolutePath());
    }
    QDir::setCurrent(previous);
    // An empty folder after the stream's scope ends shows the file was made there and deleted.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(TemporaryFileStream, MissingFolderThrowsToTheCaller)
{
    QTemporaryDir dir;
    // The parent folders are not created, so a path below a missing folder must throw.
    EXPECT_THROW(TTemporaryFileStream(dir.filePath("missing/folder")), IoError);
    EXPECT_THROW(CreateUniqueTemporaryFile(dir.filePath("missing"), QStringLiteral("Update")), IoError);
}

TEST(TemporaryFileStream, DeletesItsFileEvenWhenClosedEarly)
{
    QTemporaryDir dir;
    QString path;
    {
        TTemporaryFileStream stream(dir.path());
        path = stream.path();
        // Closing before destruction must not keep the destructor from removing the file.
        stream.close();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}
