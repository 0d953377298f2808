/*
 * Test doubles for the shortcut tests. ScriptedBrowseService logs each dialog request in asked and
 * answers from the front of its queue; an empty queue counts as a cancel. ShortcutFixture
 * registers the recording help service and builds the window with ShortcutCommands on it. It also
 * swaps the commands' modal loop for a function that shows, drives and hides the dialog. slotText
 * reads a field of another desk and then returns the table to the desk it was on, and dropFiles
 * plays a drag of local files as enter, move and drop events.
 */
#include "shortcutfixture.h"

#include "common/ui/formmessage.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace tavrin::test {

// The entry carries the dialog title, not the start folder; a queued std::nullopt also answers as
// a cancel.
std::optional<QString> ScriptedBrowseService::browseFile(QWidget *, const QString &title, const QString &startFolder)
{
    asked << QStringLiteral("file:") + title;
    startFolders << startFolder;
    if (answers.empty())
        return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedBrowseService::browseFolder(QWidget *, const QString &startFolder)
{
    asked << QStringLiteral("folder:") + startFolder;
    startFolders << startFolder;
    if (answers.empty())
        return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}

// No start folder is logged here, and the entry joins title and locale with a bar, e.g.
// "applications:<title>|es".
std::optional<QString> ScriptedBrowseService::chooseApplication(QWidget *, const QString &title,
                                                               const QString &locale)
{
    asked << QStringLiteral("applications:") + title + QLatin1Char('|') + locale;
    if (answers.empty())
        return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}

void ShortcutFixture::SetUp()
{
    DeskFixture::SetUp();
    app->setHelpService(&help);
}

void ShortcutFixture::TearDown()
{
    // The commands were built on *app and *window, so they are dropped before the base fixture
    // tears down.
    commands.reset();
    DeskFixture::TearDown();
}

void ShortcutFixture::createCommands(QStringList deskNames)
{
    createWindow();
    // deskNames is captured by value, so the desk list stays as given for the life of the
    // commands.
    commands = std::make_unique<ShortcutCommands>(*app, *window, browse,
                                                  [deskNames] { return deskNames; });
    answerModalRuns([](QDialog &) {});
}

void ShortcutFixture::answerModalRuns(std::function<void(QDialog &)> answer)
{
    // No event loop runs, so the dialog is shown, handed to answer and hidden again within this
    // one call, and each run is counted in modalRuns.
    commands->setModalRun([this, answer](QDialog &dialog) {
        ++modalRuns;
        dialog.show();
        answer(dialog);
        dialog.hide();
    });
}

QString ShortcutFixture::messageText() const
{
    return app->formmessage() ? app->formmessage()->Label1()->text() : QString();
}

bool ShortcutFixture::messageShown() const
{
    return app->formmessage() && app->formmessage()->isVisible();
}

QString ShortcutFixture::slotText(const QString &desk, SlotFamily family, int slot)
{
    // The current desk is noted first and located again at the end, so reading another desk leaves
    // the test where it was.
    const QString current = table().currentDeskName();
    EXPECT_TRUE(table().locate(desk));
    const QString text = table().slotField(family, slot);
    table().locate(current);
    return text;
}

bool dropFiles(QWidget &window, const QStringList &paths, QPoint position)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    // A move the window does not accept ends the drag without a drop, and the result is false.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(position), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

} // namespace tavrin::test
