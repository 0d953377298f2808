#include "desk/desks/dialogservices.h"

#include <QColorDialog>
#include <QFileDialog>

namespace tavrin {

DeskDialogs::~DeskDialogs() = default;

std::optional<QColor> QtDeskDialogs::chooseColour(QWidget *parent, const QColor &initial)
{
    const QColor colour = QColorDialog::getColor(initial, parent);
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::optional<QString> QtDeskDialogs::choosePictureFile(QWidget *parent, const QString &filter,
                                                        const QString &startFolder)
{
    const QString file = QFileDialog::getOpenFileName(parent, QString(), startFolder, filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

} // namespace tavrin
