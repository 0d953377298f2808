#pragma once

// A desk window with shortcut commands whose dialogs are answered by the test: the file and folder
// dialogs by a scripted browse service, the modal runs by a function the test gives.

#include "../window/deskfixture.h"

#include "common/ui/helpservice.h"
#include "desk/shortcuts/browseservice.h"
#include "desk/shortcuts/shortcutcommands.h"

#include <QPoint>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace tavrin::test {

class ScriptedBrowseService : public BrowseService {
public:
    std::optional<QString> browseFile(QWidget *parent, const QString &title, const QString &startFolder) override;
    std::optional<QString> browseFolder(QWidget *parent, const QString &startFolder) override;
    std::optional<QString> chooseApplication(QWidget *parent, const QString &title, const QString &locale) override;

    // The next answers, in order; a dialog asked without an answer left is cancelled.
    std::deque<std::optional<QString>> answers;
    // "file:<title>" or "folder:<start folder>" for each dialog asked for.
    QStringList asked;
    // The folder each dialog started in.
    QStringList startFolders;
};

// Local files dragged from a file manager (a text/uri-list) into the desk window and dropped at a
// point of it. Whether the desk took the drop.
bool dropFiles(QWidget &window, const QStringList &paths, QPoint position);

class ShortcutFixture : public DeskFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // createWindow() and the shortcut commands on it, with `deskNames` as the desk list.
    void createCommands(QStringList deskNames = {});
    // Shows a dialog without a modal loop and lets `answer` drive it.
    void answerModalRuns(std::function<void(QDialog &)> answer);

    QString messageText() const;
    bool messageShown() const;
    QString slotText(const QString &desk, SlotFamily family, int slot);

    ScriptedBrowseService browse;
    RecordingHelpService help;
    std::unique_ptr<ShortcutCommands> commands;
    int modalRuns = 0;
};

} // namespace tavrin::test
