#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tavrin::test {

// Builds Upd files record by record, including records a maker's tool would never write, so
// that tests can aim at one rule of the engine at a time.
class TestPackage {
public:
    // Starts a new section; records go into the last section started.
    TestPackage &section(const QByteArray &fromVersion, const QByteArray &toVersion);
    TestPackage &add(const QString &name, const QByteArray &content);
    TestPackage &replace(const QString &name, const QByteArray &content);
    TestPackage &remove(const QString &name);
    // Kind 1: turns oldContent into newContent.
    TestPackage &difference(const QString &name, const QByteArray &oldContent, const QByteArray &newContent);
    // A kind-1 record whose identities are given, for version mismatches.
    TestPackage &differenceWithIdentities(const QString &name, const QByteArray &claimedOld,
                                          const QByteArray &claimedNew, const QByteArray &diffFrom,
                                          const QByteArray &diffTo);
    // Any kind with a 4-byte-length-prefixed payload.
    TestPackage &unknownKind(const QString &name, quint8 kind, const QByteArray &payload);
    // A record exactly as given: identities computed from the claimed contents, payload as is.
    TestPackage &raw(const QString &name, quint8 kind, const QByteArray &claimedOld,
                     const QByteArray &claimedNew, const QByteArray &payload);
    // The time every following record carries.
    TestPackage &stamped(const QDateTime &time);

    QByteArray content() const;
    QByteArray build(bool allOrNothing = false, bool newName = false) const;
    // Writes build(...) to path; false when it cannot be written.
    bool writeTo(const QString &path, bool allOrNothing = false, bool newName = false) const;

private:
    struct Section {
        QByteArray from;
        QByteArray to;
        QByteArray records;
    };
    std::vector<Section> m_sections;
    QDateTime m_time = QDateTime(QDate(2024, 5, 17), QTime(10, 30, 0));
};

// A kind-1 payload: length, difference stream and its CRC (or the given wrong CRC).
QByteArray differencePayload(const QByteArray &stream, std::optional<quint32> crc = std::nullopt);
QByteArray int32Bytes(qint32 value);

// A DOS time rounded like the format keeps it (two-second steps).
QDateTime dosRounded(const QDateTime &time);

} // namespace tavrin::test
