/*
 * Lists the snapshots the application keeps of the desk table. From the list the user can restore
 * one, or export and import chosen desks as .tavrindesks files. showSnapshots keeps m_snapshots in
 * the same order as the tree's rows, so a row index picks its SnapshotInfo directly. Restore and
 * import both take a snapshot before changing anything and end in tableReplaced, which rereads the
 * table, rebuilds the menus and picks the current desk again. Questions and file choices go
 * through DeskDialogs; store failures arrive as StoreError and are shown by the application.
 */
#include "desk/desks/formsicherung.h"

#include "common/lang/messagekeys.h"
#include "common/ui/helpbutton.h"
#include "common/ui/keyboard.h"
#include "common/ui/translate.h"
#include "desk/desks/dialogservices.h"
#include "desk/desks/formstart.h"
#include "desk/store/deskexport.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskmenus.h"
#include "desk/window/formmain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace tavrin {

namespace {
// Help context given to the help button of this window.
constexpr int kHelpContext = 1200;
// Written into every export header as the program version.
const QString kProgramVersion = QStringLiteral("2.5");
// Appended to an export path that lacks it; the check ignores letter case.
const QString kExportSuffix = QStringLiteral(".tavrindesks");
// Used as the file filter both when exporting and when importing.
const QString kExportFilter = QStringLiteral("Tavrin Desktop (*.tavrindesks)");
} // namespace

Formsicherung::Formsicherung(DeskApplication &app, Formmain &formmain, Formstart &formstart, DeskDialogs &dialogs,
                             QWidget *parent)
    : DeskDialogBase(app, parent, QSize(560, 330), 5), m_formmain(formmain), m_formstart(formstart),
      m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Formsicherung"));
    setWindowTitle(QStringLiteral("Sicherungen"));
    QWidget *area = clientArea();
    Label1 = addLabel(area, "Label1", QStringLiteral("Sicherungen der Desktops"), {16, 16}, {480, 13});
    Labelzeit = addLabel(area, "Labelzeit", QStringLiteral("Datum und Zeit"), {20, 44}, {130, 13});
    Labeldesks = addLabel(area, "Labeldesks", QStringLiteral("Desktops"), {156, 44}, {70, 13});
    Labelaenderung = addLabel(area, "Labelaenderung", QStringLiteral("Gesichert vor"), {230, 44}, {300, 13});
    SpeedButton1 = addHelpButton(area, QStringLiteral("SpeedButton1"), {520, 10}, kHelpContext);

    ListBoxsicherungen = new QTreeWidget(area);
    ListBoxsicherungen->setObjectName(QStringLiteral("ListBoxsicherungen"));
    ListBoxsicherungen->setGeometry(16, 62, 528, 206);
    ListBoxsicherungen->setColumnCount(3);
    ListBoxsicherungen->setHeaderHidden(true);
    ListBoxsicherungen->setRootIsDecorated(false);
    ListBoxsicherungen->setColumnWidth(0, 136);
    ListBoxsicherungen->setColumnWidth(1, 74);
    ListBoxsicherungen->setSelectionMode(QAbstractItemView::SingleSelection);
    Label1->setBuddy(ListBoxsicherungen);

    Buttonwiederherstellen = addButton(area, "Buttonwiederherstellen", QStringLiteral("Wiederherstellen"),
                                       {16, 284, 120, 25});
    Buttonexportieren = addButton(area, "Buttonexportieren", QStringLiteral("Exportieren..."), {152, 284, 120, 25});
    Buttonimportieren = addButton(area, "Buttonimportieren", QStringLiteral("Importieren..."), {288, 284, 120, 25});
    Buttonschliessen = addButton(area, "Buttonschliessen", QStringLiteral("Schließen"), {424, 284, 120, 25});
    // Return restores the selected snapshot, after the same question the button asks.
    setConfirmButton(Buttonwiederherstellen);
    connect(Buttonwiederherstellen, &QPushButton::clicked, this, &Formsicherung::ButtonwiederherstellenClick);
    connect(Buttonexportieren, &QPushButton::clicked, this, &Formsicherung::ButtonexportierenClick);
    connect(Buttonimportieren, &QPushButton::clicked, this, &Formsicherung::ButtonimportierenClick);
    connect(Buttonschliessen, &QPushButton::clicked, this, &QWidget::close);
    // A double-click takes the same path as the button, including the confirmation.
    connect(ListBoxsicherungen, &QTreeWidget::itemDoubleClicked, this,
            [this] { ButtonwiederherstellenClick(); });
    // Snapshots are written on a thread of their own; the list follows when one is there.
    connect(&m_app, &DeskApplication::snapshotsChanged, this, [this] {
        // While the window is hidden the list is left alone; the next show refills it anyway.
        if (isVisible())
            showSnapshots();
    });
}

void Formsicherung::showEvent(QShowEvent *event)
{
    FormShow();
    DeskDialogBase::showEvent(event);
}

void Formsicherung::FormShow()
{
    m_app.applyLanguage(this);
    // With the remembered list empty, showSnapshots finds no previous choice and falls back to row
    // 0.
    m_snapshots.clear(); // newly shown: the newest is chosen
    showSnapshots();
}

// The same text appears in the list, the restore question and the restored message, so the three
// always match.
QString Formsicherung::timeText(const QDateTime &time) const
{
    // The default locale follows the interface language.
    return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
}

void Formsicherung::showSnapshots()
{
    // The snapshot chosen stays chosen when the list is filled again.
    const int chosenRow = ListBoxsicherungen->indexOfTopLevelItem(ListBoxsicherungen->currentItem());
    // The choice is remembered by path, not by row, because rows shift when a new snapshot is
    // listed. The bounds check covers an empty list or a current item beyond it.
    const QString chosen =
        chosenRow >= 0 && chosenRow < int(m_snapshots.size()) ? m_snapshots[chosenRow].path : QString();
    // m_snapshots is replaced before the tree is refilled, so item i always belongs to
    // m_snapshots[i].
    m_snapshots = m_app.snapshots().list();
    ListBoxsicherungen->clear();
    for (const SnapshotInfo &snapshot : m_snapshots) {
        auto *item = new QTreeWidgetItem(ListBoxsicherungen);
        item->setText(0, timeText(snapshot.time));
        item->setText(1, QString::number(snapshot.deskCount));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, snapshot.label().text(m_app.language()));
        // Screen readers get all three columns in one text, since the header row is hidden.
        item->setData(0, Qt::AccessibleTextRole, item->text(0) + QStringLiteral(", ") + item->text(1) +
                                                     QStringLiteral(", ") + item->text(2));
    }
    // If the remembered path is gone, or none was remembered, row 0 becomes current. Example: the
    // chosen snapshot sat at row 2 and a new one is added at the top; the path is now found at row
    // 3, which stays selected.
    int current = 0;
    for (int i = 0; i < int(m_snapshots.size()); ++i)
        if (m_snapshots[i].path == chosen)
            current = i;
    if (!m_snapshots.empty())
        ListBoxsicherungen->setCurrentItem(ListBoxsicherungen->topLevelItem(current));
    // With no snapshots listed there is nothing to restore, so the button is disabled.
    Buttonwiederherstellen->setEnabled(!m_snapshots.empty());
}

void Formsicherung::ButtonwiederherstellenClick()
{
    const int row = ListBoxsicherungen->indexOfTopLevelItem(ListBoxsicherungen->currentItem());
    // No current item, or a row outside m_snapshots, makes the click do nothing.
    if (row < 0 || row >= int(m_snapshots.size()))
        return;
    // Taken as a copy, because showSnapshots later replaces m_snapshots.
    const SnapshotInfo snapshot = m_snapshots[row];
    const QString when = timeText(snapshot.time);
    if (!m_dialogs.confirm(this, Message(msg::msssnapask, {when}).text(m_app.language())))
        return;
    DeskTable &table = m_app.table();
    // If the icon positions cannot be stored, the restore stops before any snapshot is taken.
    if (!m_formmain.StoreIconPositions())
        return;
    // Remembered so that tableReplaced can return to this desk if the restored table still has it.
    const QString current = table.currentDeskName();
    // The present table is kept first, so that the restore can itself be undone.
    // The snapshot restored stays, even where the keeping rule would now let it go.
    m_app.snapshotBeforeChange(msg::msssnaprestore, {when}, true, snapshot.path);
    try {
        m_app.snapshots().restore(snapshot);
    } catch (const StoreError &error) {
        m_app.showError(error);
        // The list is refilled after a failure too, since the snapshot taken just before may
        // already be listed.
        showSnapshots();
        return;
    }
    // The table is reread only after a successful restore.
    tableReplaced(current);
    m_app.ShowMessageWindow(Message(msg::msssnaprestored, {when}).text(m_app.language()));
    showSnapshots();
}

void Formsicherung::tableReplaced(const QString &current)
{
    DeskTable &table = m_app.table();
    try {
        // The table is refreshed first, because the menus and the choice of desk below both read
        // from it.
        table.refresh();
        // The menus are made by walking the table; the desk to show is found afterwards.
        m_formmain.RebuildDeskMenus();
        // The locate attempts run under ControlsDisabled; the chosen desk is drawn once afterwards
        // by DrawCurrentDesk.
        const ControlsDisabled quiet(table);
        // The order is: the desk current before the change, then the default desk if one is set,
        // then the last record. Example: the current desk is gone and the default desk "Home" is
        // present, so "Home" becomes current.
        if (!table.locate(current) && (m_app.Editdefaultdesk.isEmpty() || !table.locate(m_app.Editdefaultdesk)))
            table.last();
    } catch (const StoreError &error) {
        m_app.showError(error);
    }
    // Runs after a StoreError too, so the window draws whatever desk the cursor is on.
    m_formmain.DrawCurrentDesk();
    m_formstart.showDesks();
    // Both desk menus get the check for the desk now shown; a menu without that caption is left as
    // it is.
    for (QMenu *menu : {m_formmain.PopupMenu3, m_formmain.wechseln1})
        if (QAction *item = findMenuItemByCaption(menu, m_formmain.DBEdit2))
            item->setChecked(true);
}

void Formsicherung::ButtonexportierenClick()
{
    QStringList names;
    DeskTable &table = m_app.table();
    // Export needs an open table. Icon positions are stored first, so the stored data that the
    // export reads is up to date.
    if (!table.isOpen() || !m_formmain.StoreIconPositions())
        return;
    for (const QString &name : m_formmain.ListBox1)
        names << name;
    const auto chosen = m_dialogs.chooseDesks(this, Buttonexportieren->text(), names);
    // A cancel or an empty choice ends the export before any file is asked for.
    if (!chosen || chosen->isEmpty())
        return;
    const auto file = m_dialogs.chooseExportFile(this, kExportFilter, QDir::homePath());
    if (!file)
        return;
    QString path = *file;
    // Example: "backup" becomes "backup.tavrindesks", while "Backup.TAVRINDESKS" is kept as it is.
    if (!path.endsWith(kExportSuffix, Qt::CaseInsensitive))
        path += kExportSuffix;
    DeskExportHeader header;
    header.programVersion = kProgramVersion;
    header.time = QDateTime::currentDateTimeUtc();
    header.home = QDir::homePath();
    // Without a primary screen the header keeps its default screen size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        header.screen = screen->size();
    try {
        // The export reads the database file at databasePath; count is the number of desks written
        // and is reported with the native path.
        const int count = writeDeskExport(path, table.databasePath(), *chosen, header);
        m_app.ShowMessageWindow(Message(msg::mssexpdone, {QString::number(count), QDir::toNativeSeparators(path)})
                                    .text(m_app.language()));
    } catch (const StoreError &error) {
        m_app.showError(error);
    }
}

void Formsicherung::ButtonimportierenClick()
{
    DeskTable &table = m_app.table();
    if (!table.isOpen() || !m_formmain.StoreIconPositions())
        return;
    const auto file = m_dialogs.chooseImportFile(this, kExportFilter, QDir::homePath());
    if (!file)
        return;
    const QString where = QDir::toNativeSeparators(*file);
    try {
        // A StoreError while reading the file is shown below; nothing has changed at that point.
        const DeskExport source = readDeskExportFile(*file);
        QStringList names;
        for (const ExportedDesk &desk : source.desks)
            names << desk.name();
        const auto chosen = m_dialogs.chooseDesks(this, Buttonimportieren->text(), names);
        if (!chosen || chosen->isEmpty())
            return;
        std::vector<int> indexes;
        // Indexes are matched by name. So if the file holds two desks with the same name and that
        // name is chosen, both indexes are imported.
        for (int i = 0; i < names.size(); ++i)
            if (chosen->contains(names[i]))
                indexes.push_back(i);
        const QString current = table.currentDeskName();
        // The snapshot, named after the file, is taken only once a non-empty choice has been made,
        // and before anything is imported.
        m_app.snapshotBeforeChange(msg::msssnapimport, {QFileInfo(*file).fileName()});
        // importDesks works on the data folder; tableReplaced then refreshes the table and picks
        // the current desk.
        const ImportResult result = importDesks(m_app.dataFolder(), source, indexes, QDir::homePath(), where);
        tableReplaced(current);
        m_app.ShowMessageWindow(
            Message(msg::mssimpdone, {QString::number(result.names.size())}).text(m_app.language()));
    } catch (const StoreError &error) {
        m_app.showError(error);
    }
    // Reached after an import or a failure, so the new snapshot is listed. A cancelled desk choice
    // returns earlier and skips this refill.
    showSnapshots();
}

} // namespace tavrin
