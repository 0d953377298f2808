#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tavrin {

// Base of the updater's own exceptions; each carries the message text that is logged or shown.
class EUpdaterError : public std::exception {
public:
    explicit EUpdaterError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The package as a whole cannot be applied.
class EUpdateFileError : public EUpdaterError {
public:
    using EUpdaterError::EUpdaterError;
};

// One file record cannot be applied.
class EDifferenceError : public EUpdaterError {
public:
    using EUpdaterError::EUpdaterError;
};

// A file step that cannot be done but does not count as an error.
class EHarmlessDifferenceError : public EDifferenceError {
public:
    using EDifferenceError::EDifferenceError;
};

} // namespace tavrin
