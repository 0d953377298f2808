#pragma once

// The desk-management windows on a desk window over a temporary program folder: the colour and
// picture dialogs answered from queues, modal windows run by the test instead of a modal loop.

#include "deskfixture.h"

#include "desk/desks/deskwindows.h"
#include "desk/desks/dialogservices.h"

#include <QColor>
#include <QString>

#include <ostream>

#include <deque>
#include <functional>
#include <optional>

class QDialog;

// Readable failure output for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}

namespace tavrin::test {

// Answers the dialogs from queues; an empty queue cancels. Records the filters offered.
class FakeDeskDialogs : public DeskDialogs {
public:
    std::optional<QColor> chooseColour(QWidget *, const QColor &initial) override;
    std::optional<QString> choosePictureFile(QWidget *, const QString &filter, const QString &startFolder) override;

    std::optional<QString> chooseExportFile(QWidget *, const QString &filter, const QString &startFolder) override;
    std::optional<QString> chooseImportFile(QWidget *, const QString &filter, const QString &startFolder) override;
    // Answers from `deskChoices`; with none queued, every desk offered.
    std::optional<QStringList> chooseDesks(QWidget *, const QString &title, const QStringList &names) override;
    bool confirm(QWidget *, const QString &question) override;

    std::deque<std::optional<QColor>> colours;
    std::deque<std::optional<QString>> exportFiles;
    std::deque<std::optional<QString>> importFiles;
    std::deque<std::optional<QStringList>> deskChoices;
    std::deque<bool> confirmations; // an empty queue says no
    QStringList questions;
    QStringList offeredDesks; // the names each chooseDesks offered, joined by "|"

    std::deque<std::optional<QString>> files;
    std::vector<QColor> initialColours;
    QStringList filters;
    QStringList startFolders;
};

class DesksFixture : public DeskFixture {
protected:
    void TearDown() override;

    // Creates the desk window and the desk-management windows (the table reopened on the seeded
    // desks, the last one current).
    void createWindows();
    // The text of the message window; empty when it is not shown.
    QString message() const;
    void clearMessage();
    // The next modal window of the settings window is handed to `run` (already shown).
    void onModal(std::function<void(QDialog &)> run);
    QStringList deskNames();
    QString field(const QString &desk, const QString &column);

    FakeDeskDialogs dialogs;
    std::unique_ptr<DeskWindows> windows;
};

} // namespace tavrin::test
