/*
 * Keeps a store error's text as UTF-8 and reads it back as a QString.
 */
#include "desk/store/storeerror.h"

namespace tavrin {

StoreError::StoreError(const QString &message) : std::runtime_error(message.toStdString()) {}

QString StoreError::message() const
{
    return QString::fromUtf8(what());
}

} // namespace tavrin
