#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace tavrin {

// The dialogs that the desk windows open for a colour or a picture file. The windows know only
// this interface; the program hands them Qt's dialogs, tests answer without a modal loop.
class DeskDialogs {
public:
    virtual ~DeskDialogs();
    // The colour the user chose starting from `initial`; nothing when the dialog was cancelled.
    virtual std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial) = 0;
    // A picture file the user chose, offered with `filter` (a file-dialog filter) from
    // `startFolder`; nothing when the dialog was cancelled.
    virtual std::optional<QString> choosePictureFile(QWidget *parent, const QString &filter,
                                                     const QString &startFolder) = 0;
};

// Qt's colour dialog and file dialog.
class QtDeskDialogs : public DeskDialogs {
public:
    std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial) override;
    std::optional<QString> choosePictureFile(QWidget *parent, const QString &filter,
                                             const QString &startFolder) override;
};

} // namespace tavrin
