/*
 * Opens the dialogs behind the browse service and returns the user's choice, or nullopt on cancel
 * or an empty result. The file dialog is Qt's own (not native), with a program entry and an
 * all-files entry; an ExecutableFilter proxy hides non-executable files while the program entry is
 * selected and is refreshed whenever the user switches entries. The folder picker and the
 * ApplicationChooser follow the same cancel-to-nullopt rule.
 */
#include "desk/shortcuts/browseservice.h"

#include "desk/shortcuts/applicationchooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace tavrin {

BrowseService::~BrowseService() = default;

bool listedUnderFilter(const QString &path, const QString &filter)
{
    const QFileInfo info(path);
    // Folders are always listed so that the user can navigate, and any entry not starting with
    // kProgramFilter lists every file.
    if (info.isDir() || !filter.startsWith(kProgramFilter))
        return true;
    return info.isExecutable();
}

namespace {

// Hides the files that the dialog's current entry does not list.
class ExecutableFilter : public QSortFilterProxyModel {
public:
    explicit ExecutableFilter(QFileDialog *dialog) : QSortFilterProxyModel(dialog), m_dialog(dialog) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Rows of a source model that is not a QFileSystemModel are all accepted.
        if (!files)
            return true;
        return listedUnderFilter(files->filePath(files->index(row, 0, parent)), m_dialog->selectedNameFilter());
    }

private:
    QFileDialog *m_dialog;
};

} // namespace

std::optional<QString> DialogBrowseService::browseFile(QWidget *parent, const QString &title,
                                                      const QString &startFolder)
{
    QFileDialog dialog(parent, title, startFolder);
    // Qt uses a proxy model only in its own dialog, so the native dialog is turned off.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Both entries use the pattern "*", so only the proxy's executable check tells them apart.
    dialog.setNameFilters({kProgramFilter + QStringLiteral(" (*)"), kAllFilesFilter + QStringLiteral(" (*)")});
    // The proxy is a child of the stack dialog and is deleted with it.
    auto *filter = new ExecutableFilter(&dialog);
    dialog.setProxyModel(filter);
    // The proxy does not re-filter by itself when the entry changes, so invalidate() re-runs
    // filterAcceptsRow for every row.
    QObject::connect(&dialog, &QFileDialog::filterSelected, filter, [filter] { filter->invalidate(); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> DialogBrowseService::browseFolder(QWidget *parent, const QString &startFolder)
{
    // getExistingDirectory returns an empty string on cancel.
    const QString folder = QFileDialog::getExistingDirectory(parent, QString(), startFolder);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> DialogBrowseService::chooseApplication(QWidget *parent, const QString &title,
                                                             const QString &locale)
{
    ApplicationChooser chooser(installedApplications(applicationDataFolders(), locale), title, parent);
    // An accepted dialog with nothing selected gives an empty path, which is reported as nullopt
    // as well.
    if (chooser.exec() != QDialog::Accepted || chooser.chosenPath().isEmpty())
        return std::nullopt;
    return chooser.chosenPath();
}

} // namespace tavrin
