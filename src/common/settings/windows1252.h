#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tavrin {

// Windows-1252, the single-byte text of the component streams. The five bytes the code page leaves
// undefined (81, 8D, 8F, 90, 9D) map to the control characters of the same number, as Windows does.
QString fromWindows1252(QByteArrayView bytes);
// nullopt when a character has no Windows-1252 byte.
std::optional<QByteArray> toWindows1252(const QString &text);

} // namespace tavrin
