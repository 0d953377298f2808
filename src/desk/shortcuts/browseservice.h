#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tavrin {

// The file and folder dialogs of the shortcut windows. The windows know only this interface, so
// that tests answer the dialogs without a modal loop.
class BrowseService {
public:
    virtual ~BrowseService();
    // The open-file dialog: its first entry "Program (me) (as)" lists executable files, its second
    // "All - Alle - Todos" every file; it starts in `startFolder`. The chosen file's full path;
    // nothing when cancelled.
    virtual std::optional<QString> browseFile(QWidget *parent, const QString &title, const QString &startFolder) = 0;
    // The folder browser, starting at `startFolder`. The chosen folder; nothing when cancelled.
    virtual std::optional<QString> browseFolder(QWidget *parent, const QString &startFolder) = 0;
    // The list of the installed applications, named in `locale`. The chosen application's
    // launcher file; nothing when cancelled.
    virtual std::optional<QString> chooseApplication(QWidget *parent, const QString &title, const QString &locale) = 0;
};

// The dialogs of the desktop: QFileDialog, with the executable bit deciding what "Program (me)
// (as)" lists.
class DialogBrowseService : public BrowseService {
public:
    std::optional<QString> browseFile(QWidget *parent, const QString &title, const QString &startFolder) override;
    std::optional<QString> browseFolder(QWidget *parent, const QString &startFolder) override;
    // The applications of the XDG data folders in an ApplicationChooser.
    std::optional<QString> chooseApplication(QWidget *parent, const QString &title, const QString &locale) override;
};

// The two entries of the open-file dialog.
inline const QString kProgramFilter = QStringLiteral("Program (me) (as)");
inline const QString kAllFilesFilter = QStringLiteral("All - Alle - Todos");

// Whether the open-file dialog lists a path under the entry `filter`: folders always (to walk
// through them), files under "Program (me) (as)" only when they are executable.
bool listedUnderFilter(const QString &path, const QString &filter);

} // namespace tavrin
