/*
 * Compares an old and a new program folder and turns each file into package records, appending one
 * section per step to a growing content buffer; build then compresses that buffer into an Upd
 * file. addSection lists both folders and puts deletions before the remaining files. For each file
 * it writes a delete, add, difference or replace record with its payload, followed when needed by
 * an execute-bits record. The section header is appended only after all its entries exist, so a
 * thrown PackError leaves the content as it was before the call.
 */
#include "tools/updpack/packagebuilder.h"

#include "tools/updpack/differencegenerator.h"
#include "tools/updpack/packfile.h"
#include "updater/package/lh5encoder.h"
#include "updater/package/crc32.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace tavrin {

namespace {

// The 64-bit size is split into high and low 32-bit halves; for example, a size of 0x100000005
// gives high 1 and low 5.
FileIdentity identityOf(const QByteArray &data)
{
    const quint64 size = quint64(data.size());
    return {CalcCRC32(data.constData(), data.size()), quint32(size >> 32), quint32(size)};
}

// A backslash is refused because the packaged name uses backslashes as folder separators. The
// 255-byte limit is checked on the encoded bytes, not on the character count.
QByteArray packagedName(const QString &relativePath)
{
    if (relativePath.contains(QLatin1Char('\\')))
        throw PackError(QStringLiteral("%1: a backslash in a file name would be read as a folder separator")
                            .arg(relativePath));
    QString name = relativePath;
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QByteArray encoded = EncodePackageText(name);
    if (encoded.size() > 255)
        throw PackError(QStringLiteral("%1: the path is longer than 255 bytes").arg(relativePath));
    return encoded;
}

// Writes the value in little-endian byte order whatever the host's order is.
template <typename T> void append(QByteArray &out, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    out.append(raw, sizeof(T));
}

// Kind-1 payload: DiffLen (the difference bytes and their CRC), the bytes, their CRC.
QByteArray differencePayload(const QByteArray &differences)
{
    QByteArray payload;
    // The length counts the 4 CRC bytes that follow, so 100 difference bytes are recorded as 104.
    append(payload, qint32(differences.size() + 4));
    payload.append(differences);
    append(payload, CalcCRC32(differences.constData(), differences.size()));
    return payload;
}

// Recurses depth-first and lists files only, so an empty folder adds nothing. Hidden and system
// entries are included. A folder must be readable and executable, so that it can be listed and
// entered.
void collectFiles(const QDir &root, const QString &folder, QStringList &files)
{
    const QString path = root.filePath(folder);
    QDir dir(path);
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        throw PackError(QStringLiteral("Cannot read the folder %1").arg(QDir::toNativeSeparators(path)));
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString relative =
            folder.isEmpty() ? entry.fileName() : folder + QLatin1Char('/') + entry.fileName();
        // This is checked before the isDir branch; otherwise a linked folder would be recursed
        // into like a real one.
        if (entry.isDir() && entry.isSymLink())
            throw PackError(QStringLiteral("%1 links to a folder; links to folders are not packaged")
                                .arg(QDir::toNativeSeparators(entry.filePath())));
        if (entry.isDir())
            collectFiles(root, relative, files);
        else
            files.append(relative);
    }
}

// The three execute bits of a file's mode.
quint32 executeBits(const QString &path)
{
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    quint32 bits = 0;
    // These are octal mode bits, so rwxr-xr-x yields 0111 and rw-r--r-- yields 0.
    if (permissions & QFileDevice::ExeOwner)
        bits |= 0100;
    if (permissions & QFileDevice::ExeGroup)
        bits |= 0010;
    if (permissions & QFileDevice::ExeOther)
        bits |= 0001;
    return bits;
}

// Execute bits travel in a record of their own, which updaters that do not know the kind skip;
// written when they differ from the old file's (or the file is new and has any).
std::optional<QByteArray> executeBitsRecord(const QByteArray &fileName, const QDir &oldDir, const QDir &newDir,
                                            const QString &path, bool inOld)
{
    const quint32 newBits = executeBits(newDir.filePath(path));
    // A file that is new compares against 0, so it gets a record only if it has some execute bit.
    const quint32 oldBits = inOld ? executeBits(oldDir.filePath(path)) : 0;
    if (newBits == oldBits)
        return std::nullopt;
    FileRecord executable;
    executable.FileName = fileName;
    executable.Kind = quint8(FileKind::Executable);
    // The record carries only the name and kind, with no identities; the payload is the new bits.
    return executable.encode() + ExecuteBitsPayload(newBits);
}

} // namespace

QStringList ListFolderFiles(const QString &folder)
{
    QStringList files;
    collectFiles(QDir(folder), QString(), files);
    // entryInfoList sorts within each folder only, so the joined paths are sorted again as a
    // whole.
    files.sort();
    return files;
}

SectionSummary PackageBuilder::addSection(const PackageStep &step, const PackProgress &progress)
{
    const QStringList oldFiles = ListFolderFiles(step.oldFolder);
    const QStringList newFiles = ListFolderFiles(step.newFolder);
    // The sets give membership tests, and `all` is their union in sorted order.
    const std::set<QString> oldSet(oldFiles.begin(), oldFiles.end());
    const std::set<QString> newSet(newFiles.begin(), newFiles.end());
    std::set<QString> all = oldSet;
    all.insert(newSet.begin(), newSet.end());

    const QDir oldDir(step.oldFolder);
    const QDir newDir(step.newFolder);
    SectionSummary summary;
    QByteArray entries;
    int index = 0;
    // Deletions come first: a file that takes the place of a deleted folder (or a folder that
    // takes the place of a deleted file) needs that place free before it is added.
    std::vector<QString> ordered;
    for (const QString &path : all)
        if (!newSet.count(path))
            ordered.push_back(path);
    for (const QString &path : all)
        if (newSet.count(path))
            ordered.push_back(path);
    for (const QString &path : ordered) {
        // The index counts over `ordered`, so deletions are reported first; the count is the size
        // of the union.
        if (progress)
            progress(++index, int(all.size()), path);
        FileRecord record;
        record.FileName = packagedName(path);
        QByteArray payload;
        if (!newSet.count(path)) {
            // A deleted file carries only its old identity and no payload.
            record.OldIdentity = identityOf(readPackFile(oldDir.filePath(path)));
            record.Kind = quint8(FileKind::Delete);
            ++summary.removed;
        } else {
            const QString newPath = newDir.filePath(path);
            const QByteArray newData = readPackFile(newPath);
            record.NewIdentity = identityOf(newData);
            record.FileDate = ToDosDateTime(QFileInfo(newPath).lastModified());
            if (!oldSet.count(path)) {
                record.Kind = quint8(FileKind::Add);
                payload = newData;
                ++summary.added;
            } else {
                const QByteArray oldData = readPackFile(oldDir.filePath(path));
                record.OldIdentity = identityOf(oldData);
                // Equal identities do not prove equal bytes, so the bytes are compared as well. An
                // unchanged file with unchanged bits gets no record at all, and `continue` also
                // skips the size check.
                if (record.OldIdentity == record.NewIdentity && oldData == newData) {
                    // Only the execute bits may have changed: then their record alone goes.
                    if (const std::optional<QByteArray> bits = executeBitsRecord(record.FileName, oldDir, newDir, path, true))
                        entries.append(*bits);
                    else
                        ++summary.unchanged;
                    continue;
                }
                const QByteArray differences = differencePayload(MakeDifferences(oldData, newData));
                // A difference pays off when it compresses smaller than the whole file does;
                // when it is far smaller already, estimating both compressed sizes is not needed.
                const bool clearlySmaller = differences.size() < newData.size() / 4;
                if (clearlySmaller || EstimateLh5Size(differences) < EstimateLh5Size(newData)) {
                    record.Kind = quint8(FileKind::Difference);
                    payload = differences;
                    ++summary.differences;
                } else {
                    record.Kind = quint8(FileKind::Replace);
                    payload = newData;
                    ++summary.replaced;
                }
            }
        }
        // The record header comes first, then its payload; any execute-bits record follows after
        // that.
        entries.append(record.encode());
        entries.append(payload);
        if (newSet.count(path)) {
            if (const std::optional<QByteArray> bits =
                    executeBitsRecord(record.FileName, oldDir, newDir, path, oldSet.count(path) != 0))
                entries.append(*bits);
        }
        // The check counts the section header that is not yet appended, so the content is refused
        // before it passes the limit.
        if (m_content.size() + SectionHeader::Size + entries.size() > MaxContentSize)
            throw PackError(QStringLiteral("The package content grows beyond 2 GiB"));
    }
    SectionHeader header;
    // SectionLen covers the header itself plus every entry.
    header.SectionLen = qint32(SectionHeader::Size + entries.size());
    header.FromVersion = step.fromVersion;
    header.ToVersion = step.toVersion;
    // The header is appended only here, after every entry is built.
    m_content.append(header.encode());
    m_content.append(entries);
    return summary;
}

QByteArray PackageBuilder::build(bool allOrNothing, bool newName) const
{
    UpdHeader header;
    header.AllOrNothing = allOrNothing ? 1 : 0;
    header.NewName = newName ? 1 : 0;
    // This is the size before compression; EncodeLh5 compresses the whole content at once.
    header.DecompressedSize = qint32(m_content.size());
    QByteArray file;
    // The QBuffer writes straight into `file`.
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    WriteUpdFile(out, header, EncodeLh5(m_content));
    return file;
}

QByteArray MakeVersionFile(const QByteArray &version, const QStringList &improvements)
{
    // Each line, the version included, ends in CR LF; with no improvements the file is just the
    // version line.
    QByteArray text = version + "\r\n";
    for (const QString &line : improvements)
        text += line.toUtf8() + "\r\n";
    return text;
}

} // namespace tavrin
