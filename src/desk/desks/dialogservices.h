#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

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
    // The snapshots window: a file to export to and one to import from (nothing when cancelled),
    // the desks to take (`names` offered, all chosen at first; nothing when cancelled), and a
    // question answered yes or no. Unless overridden they answer as a cancel does.
    virtual std::optional<QString> chooseExportFile(QWidget *parent, const QString &filter,
                                                    const QString &startFolder);
    virtual std::optional<QString> chooseImportFile(QWidget *parent, const QString &filter,
                                                    const QString &startFolder);
    virtual std::optional<QStringList> chooseDesks(QWidget *parent, const QString &title, const QStringList &names);
    virtual bool confirm(QWidget *parent, const QString &question);
};

// Qt's colour dialog and file dialog.
class QtDeskDialogs : public DeskDialogs {
public:
    std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial) override;
    std::optional<QString> choosePictureFile(QWidget *parent, const QString &filter,
                                             const QString &startFolder) override;
    std::optional<QString> chooseExportFile(QWidget *parent, const QString &filter,
                                            const QString &startFolder) override;
    std::optional<QString> chooseImportFile(QWidget *parent, const QString &filter,
                                            const QString &startFolder) override;
    std::optional<QStringList> chooseDesks(QWidget *parent, const QString &title, const QStringList &names) override;
    bool confirm(QWidget *parent, const QString &question) override;
};

} // namespace tavrin
