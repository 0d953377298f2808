#include "common/ui/pictures.h"

namespace tavrin {

QString picturePath(const char *name)
{
    return QStringLiteral(":/pictures/") + QString::fromLatin1(name);
}

QPixmap loadPicture(const char *name)
{
    return QPixmap(picturePath(name));
}

QIcon loadGlyph(const char *name)
{
    return QIcon(picturePath(name));
}

} // namespace tavrin
