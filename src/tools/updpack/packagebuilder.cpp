#include "tools/updpack/packagebuilder.h"

#include "tools/updpack/differencegenerator.h"
#include "updater/package/lh5encoder.h"
#include "updater/package/crc32.h"
#include "updater/package/lh5decoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <limits>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <set>

namespace tavrin {

namespace {

constexpr qint64 MaxContentSize = std::numeric_limits<qint32>::max();

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PackError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    if (file.size() > MaxContentSize)
        throw PackError(QStringLiteral("%1 is too large for an update package (2 GiB at most)").arg(path));
    QByteArray data = file.readAll();
    if (data.size() != file.size())
        throw PackError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return data;
}

FileIdentity identityOf(const QByteArray &data)
{
    const quint64 size = quint64(data.size());
    return {CalcCRC32(data.constData(), data.size()), quint32(size >> 32), quint32(size)};
}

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
    append(payload, qint32(differences.size() + 4));
    payload.append(differences);
    append(payload, CalcCRC32(differences.constData(), differences.size()));
    return payload;
}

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
        if (entry.isDir() && entry.isSymLink())
            throw PackError(QStringLiteral("%1 links to a folder; links to folders are not packaged")
                                .arg(QDir::toNativeSeparators(entry.filePath())));
        if (entry.isDir())
            collectFiles(root, relative, files);
        else
            files.append(relative);
    }
}

struct KeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;

KeyPointer readPrivateKey(const QByteArray &pem)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  &BIO_free);
    KeyPointer key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        throw PackError(QStringLiteral("The signing key is not an Ed25519 private key in PEM form"));
    return key;
}

} // namespace

QStringList ListFolderFiles(const QString &folder)
{
    QStringList files;
    collectFiles(QDir(folder), QString(), files);
    files.sort();
    return files;
}

SectionSummary PackageBuilder::addSection(const PackageStep &step, const PackProgress &progress)
{
    const QStringList oldFiles = ListFolderFiles(step.oldFolder);
    const QStringList newFiles = ListFolderFiles(step.newFolder);
    const std::set<QString> oldSet(oldFiles.begin(), oldFiles.end());
    const std::set<QString> newSet(newFiles.begin(), newFiles.end());
    std::set<QString> all = oldSet;
    all.insert(newSet.begin(), newSet.end());

    const QDir oldDir(step.oldFolder);
    const QDir newDir(step.newFolder);
    SectionSummary summary;
    QByteArray entries;
    int index = 0;
    for (const QString &path : all) {
        if (progress)
            progress(++index, int(all.size()), path);
        FileRecord record;
        record.FileName = packagedName(path);
        QByteArray payload;
        if (!newSet.count(path)) {
            record.OldIdentity = identityOf(readWholeFile(oldDir.filePath(path)));
            record.Kind = quint8(FileKind::Delete);
            ++summary.removed;
        } else {
            const QString newPath = newDir.filePath(path);
            const QByteArray newData = readWholeFile(newPath);
            record.NewIdentity = identityOf(newData);
            record.FileDate = ToDosDateTime(QFileInfo(newPath).lastModified());
            if (!oldSet.count(path)) {
                record.Kind = quint8(FileKind::Add);
                payload = newData;
                ++summary.added;
            } else {
                const QByteArray oldData = readWholeFile(oldDir.filePath(path));
                record.OldIdentity = identityOf(oldData);
                if (record.OldIdentity == record.NewIdentity && oldData == newData) {
                    ++summary.unchanged;
                    continue;
                }
                const QByteArray differences = differencePayload(MakeDifferences(oldData, newData));
                // A difference pays off when it compresses smaller than the whole file does;
                // when it is far smaller already, compressing both to compare is not needed.
                const bool clearlySmaller = differences.size() < newData.size() / 4;
                if (clearlySmaller || EncodeLh5(differences).size() < EncodeLh5(newData).size()) {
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
        entries.append(record.encode());
        entries.append(payload);
        if (m_content.size() + SectionHeader::Size + entries.size() > MaxContentSize)
            throw PackError(QStringLiteral("The package content grows beyond 2 GiB"));
    }
    SectionHeader header;
    header.SectionLen = qint32(SectionHeader::Size + entries.size());
    header.FromVersion = step.fromVersion;
    header.ToVersion = step.toVersion;
    m_content.append(header.encode());
    m_content.append(entries);
    return summary;
}

QByteArray PackageBuilder::build(bool allOrNothing, bool newName) const
{
    UpdHeader header;
    header.AllOrNothing = allOrNothing ? 1 : 0;
    header.NewName = newName ? 1 : 0;
    header.DecompressedSize = qint32(m_content.size());
    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    WriteUpdFile(out, header, EncodeLh5(m_content));
    return file;
}

DecodedPackage ReadPackage(const QByteArray &updFile)
{
    QByteArray copy = updFile;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    DecodedPackage package;
    const auto header = ReadUpdHeader(in);
    if (!header)
        throw PackError(QStringLiteral("This is no Upd file (its ID label is missing)"));
    package.header = *header;
    if (CalcCRC32(updFile.constData() + UpdCrcStart, updFile.size() - UpdCrcStart) != header->PackageCrc)
        throw PackError(QStringLiteral("The package CRC does not match: the file is damaged"));
    QBuffer content(&package.content);
    content.open(QIODevice::WriteOnly);
    in.seek(UpdSizeOffset);
    try {
        DecodeLh5(in, content);
    } catch (const Lh5Error &error) {
        throw PackError(
            QStringLiteral("The package content cannot be decoded: %1").arg(QString::fromUtf8(error.what())));
    }
    content.close();
    QBuffer reader(&package.content);
    reader.open(QIODevice::ReadOnly);
    auto entries = ListPackageContent(reader);
    if (!entries)
        throw PackError(QStringLiteral("The package content is not a sequence of whole sections"));
    package.entries = std::move(*entries);
    return package;
}

QByteArray MakeVersionFile(const QByteArray &version, const QStringList &improvements)
{
    QByteArray text = version + "\r\n";
    for (const QString &line : improvements)
        text += line.toUtf8() + "\r\n";
    return text;
}

QByteArray SignPackage(const QByteArray &package, const QByteArray &privateKeyPem)
{
    const KeyPointer key = readPrivateKey(privateKeyPem);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(64, '\0');
    size_t length = size_t(signature.size());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(package.constData()),
                       size_t(package.size())) != 1 ||
        length != 64)
        throw PackError(QStringLiteral("Signing the package failed"));
    return signature;
}

QByteArray PublicKeyOf(const QByteArray &privateKeyPem)
{
    const KeyPointer key = readPrivateKey(privateKeyPem);
    QByteArray raw(32, '\0');
    size_t length = size_t(raw.size());
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(raw.data()), &length) != 1 ||
        length != 32)
        throw PackError(QStringLiteral("The public key cannot be taken from the signing key"));
    return raw;
}

QByteArray GenerateSigningKey()
{
    KeyPointer key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!key || !bio ||
        PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw PackError(QStringLiteral("Generating a signing key failed"));
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, qsizetype(size));
}

} // namespace tavrin
