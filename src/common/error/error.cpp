#include "common/error/error.h"

namespace tavrin {

Error::Error(const QString &text) : std::runtime_error(text.toStdString()) {}

QString Error::text() const
{
    return QString::fromUtf8(what());
}

} // namespace tavrin
