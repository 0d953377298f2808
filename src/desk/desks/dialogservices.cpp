/*
 * Answers the file, colour, desk-list and confirmation questions the desk windows ask through
 * DeskDialogs. The base class answers each question defined here as cancelled or declined, so an
 * object that overrides none of them asks nothing. QtDeskDialogs asks with Qt's standard dialogs
 * and message box. Each chooser returns an empty optional when the user cancels, so callers can
 * tell a cancel apart from a chosen value.
 */
#include "desk/desks/dialogservices.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

namespace tavrin {

DeskDialogs::~DeskDialogs() = default;

std::optional<QString> DeskDialogs::chooseExportFile(QWidget *, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> DeskDialogs::chooseImportFile(QWidget *, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QStringList> DeskDialogs::chooseDesks(QWidget *, const QString &, const QStringList &)
{
    return std::nullopt;
}

bool DeskDialogs::confirm(QWidget *, const QString &)
{
    return false;
}

std::optional<QColor> QtDeskDialogs::chooseColour(QWidget *parent, const QColor &initial)
{
    const QColor colour = QColorDialog::getColor(initial, parent);
    // The colour dialog reports a cancel as an invalid colour.
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::optional<QString> QtDeskDialogs::choosePictureFile(QWidget *parent, const QString &filter,
                                                        const QString &startFolder)
{
    const QString file = QFileDialog::getOpenFileName(parent, QString(), startFolder, filter);
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> QtDeskDialogs::chooseExportFile(QWidget *parent, const QString &filter,
                                                       const QString &startFolder)
{
    // A save dialog, so the user can name a file that does not exist yet.
    const QString file = QFileDialog::getSaveFileName(parent, QString(), startFolder, filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> QtDeskDialogs::chooseImportFile(QWidget *parent, const QString &filter,
                                                       const QString &startFolder)
{
    const QString file = QFileDialog::getOpenFileName(parent, QString(), startFolder, filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QStringList> QtDeskDialogs::chooseDesks(QWidget *parent, const QString &title, const QStringList &names)
{
    // Lists the given names, each with a check box that starts checked; the user unticks the desks
    // to leave out.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(title);
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // Cancel gives no list, while OK with every box unticked gives an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList chosen;
    // Names come back in the order given, with unticked ones dropped: A, B, C with B unticked
    // gives A, C.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen << list->item(i)->text();
    return chosen;
}

bool QtDeskDialogs::confirm(QWidget *parent, const QString &question)
{
    QString text = question;
    // Each CR LF pair becomes a lone line feed, the line break the message box shows.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return QMessageBox::question(parent, QStringLiteral("Tavrin Desktop"), text) == QMessageBox::Yes;
}

} // namespace tavrin
