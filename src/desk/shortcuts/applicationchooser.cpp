/*
 * Builds a dialog listing the given installed applications by name and icon, with a filter line
 * above the list and OK and Cancel below. Row i of the list stands for m_applications[i], and
 * applyFilter relies on that to hide or show each row by matching the typed text. Each item
 * carries its application's path in Qt::UserRole, which chosenPath reads. Typing runs applyFilter,
 * which hides rows, keeps the selection on a shown row and enables OK only while some row is
 * shown.
 */
#include "desk/shortcuts/applicationchooser.h"

#include "common/desktop/associatedicon.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrin {

namespace {
constexpr int kIconSize = 24;
}

ApplicationChooser::ApplicationChooser(const QList<InstalledApplication> &applications, const QString &title,
                                       QWidget *parent)
    : QDialog(parent), m_applications(applications)
{
    setObjectName(QStringLiteral("ApplicationChooser"));
    setWindowTitle(title);
    resize(420, 480);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("Editfilter"));
    m_filter->setClearButtonEnabled(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBoxapplications"));
    m_list->setIconSize(QSize(kIconSize, kIconSize));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);

    // One theme read for the whole list.
    const IconTheme theme(currentIconThemeSettings());
    // Items are added in list order, so each row index matches the index into m_applications.
    for (const InstalledApplication &application : std::as_const(m_applications)) {
        auto *item = new QListWidgetItem(application.name, m_list);
        item->setData(Qt::UserRole, application.path);
        item->setIcon(lookupIcon(associatedIconLookup(application.path, QFileInfo(application.path)), theme,
                                 kIconSize));
    }
    // The first row is selected so that Return accepts at once without a click.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    connect(m_filter, &QLineEdit::textChanged, this, &ApplicationChooser::applyFilter);
    // Activating an item (such as a double-click) accepts the dialog with that item current.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Focus starts in the filter, so typing filters at once.
    m_filter->setFocus();
}

void ApplicationChooser::applyFilter(const QString &text)
{
    QListWidgetItem *firstShown = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        const bool shown = applicationMatches(m_applications.at(row), text);
        item->setHidden(!shown);
        if (shown && !firstShown)
            firstShown = item;
    }
    // The selection stays on a shown application, so that Return takes what the user sees.
    QListWidgetItem *current = m_list->currentItem();
    if (!current || current->isHidden())
        m_list->setCurrentItem(firstShown);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(firstShown != nullptr);
}

QString ApplicationChooser::chosenPath() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // chosenPath also checks isHidden, so a hidden current item still yields an empty path.
    return item && !item->isHidden() ? item->data(Qt::UserRole).toString() : QString();
}

QStringList ApplicationChooser::shownNames() const
{
    QStringList names;
    for (int row = 0; row < m_list->count(); ++row)
        if (!m_list->item(row)->isHidden())
            names << m_list->item(row)->text();
    return names;
}

} // namespace tavrin
