/*
 * Implements the dialog doubles and helpers for the desk-management tests. FakeDeskDialogs answers
 * each dialog by taking the front of the queue for that dialog and records what it was shown. An
 * empty queue gives a fixed default answer. DesksFixture builds DeskWindows on the desk window,
 * reads the message window and reopens the desk table from the data folder, so that tests check
 * what was stored.
 */
#include "desksfixture.h"

#include "common/ui/formmessage.h"
#include "desk/desks/formstart.h"
#include "desk/store/desktable.h"

#include <QDialog>
#include <QLabel>

namespace tavrin::test {

std::optional<QColor> FakeDeskDialogs::chooseColour(QWidget *, const QColor &initial)
{
    // Recorded before the queue is checked, so tests also see the initial colour of a dialog that
    // is cancelled.
    initialColours.push_back(initial);
    if (colours.empty())
        return std::nullopt;
    auto answer = colours.front();
    colours.pop_front();
    return answer;
}

namespace {
// Returns `none` for an empty queue, and each caller picks its own default: cancel for files, all
// offered desks for chooseDesks, no for confirm.
template <typename T> T takeFront(std::deque<T> &queue, T none)
{
    if (queue.empty())
        return none;
    T answer = queue.front();
    queue.pop_front();
    return answer;
}
} // namespace

std::optional<QString> FakeDeskDialogs::chooseExportFile(QWidget *, const QString &filter, const QString &)
{
    filters << filter;
    return takeFront(exportFiles, std::optional<QString>());
}

std::optional<QString> FakeDeskDialogs::chooseImportFile(QWidget *, const QString &filter, const QString &)
{
    filters << filter;
    return takeFront(importFiles, std::optional<QString>());
}

std::optional<QStringList> FakeDeskDialogs::chooseDesks(QWidget *, const QString &, const QStringList &names)
{
    offeredDesks << names.join(QLatin1Char('|'));
    // With nothing queued, the answer is the whole list of offered names.
    return takeFront(deskChoices, std::optional<QStringList>(names));
}

bool FakeDeskDialogs::confirm(QWidget *, const QString &question)
{
    questions << question;
    return takeFront(confirmations, false);
}

std::optional<QString> FakeDeskDialogs::choosePictureFile(QWidget *, const QString &filter, const QString &startFolder)
{
    filters << filter;
    startFolders << startFolder;
    if (files.empty())
        return std::nullopt;
    auto answer = files.front();
    files.pop_front();
    return answer;
}

void DesksFixture::TearDown()
{
    windows.reset();
    DeskFixture::TearDown();
}

void DesksFixture::createWindows()
{
    createWindow();
    window->RebuildDeskMenus();
    // Built after the desk window and its menus exist, and handed the fake dialogs that the tests
    // fill beforehand.
    windows = std::make_unique<DeskWindows>(*app, *window, dialogs);
}

QString DesksFixture::message() const
{
    const Formmessage *box = app->formmessage();
    // An empty text when the box was never created or is hidden, so the text of a dismissed
    // message is not reported again.
    return box && box->isVisible() ? box->Label1()->text() : QString();
}

void DesksFixture::clearMessage()
{
    if (Formmessage *box = app->formmessage())
        box->hide();
}

// Replaces the settings window's modal loop: the dialog is shown, handed to `run`, then closed.
// The callback is copied into the lambda, so the caller's object may go out of scope.
void DesksFixture::onModal(std::function<void(QDialog &)> run)
{
    windows->formstart().setModalRun([run](QDialog &dialog) {
        dialog.show();
        run(dialog);
        dialog.close();
    });
}

QStringList DesksFixture::deskNames()
{
    // A separate table opened on the data folder, so the names come from what was stored rather
    // than from the window's state.
    DeskTable other;
    other.open(app->dataFolder());
    QStringList names;
    for (other.first(); !other.eof(); other.next())
        names << other.field(QStringLiteral("desktop"));
    return names;
}

QString DesksFixture::field(const QString &desk, const QString &column)
{
    DeskTable other;
    other.open(app->dataFolder());
    // An unknown desk yields a "<no desk NAME>" text, so a failing comparison shows which desk was
    // missing instead of an empty field.
    if (!other.locate(desk))
        return QStringLiteral("<no desk %1>").arg(desk);
    return other.field(column);
}

} // namespace tavrin::test
