#pragma once

#include "common/desktop/applications.h"

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QListWidget;

namespace tavrin {

// The list of the user's installed applications, with their icons and names, that the file
// wizard offers beside its file dialog. Typing into the filter keeps the applications whose names
// hold every typed word; OK, Return or a double-click chooses the selected one.
class ApplicationChooser : public QDialog {
    Q_OBJECT
public:
    ApplicationChooser(const QList<InstalledApplication> &applications, const QString &title,
                       QWidget *parent = nullptr);

    // The launcher file of the chosen application; empty when none is selected.
    QString chosenPath() const;
    // The names the list shows now, in order.
    QStringList shownNames() const;

    QLineEdit *filter() const { return m_filter; }
    QListWidget *list() const { return m_list; }

private:
    void applyFilter(const QString &text);

    QList<InstalledApplication> m_applications;
    QLineEdit *m_filter = nullptr;
    QListWidget *m_list = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace tavrin
