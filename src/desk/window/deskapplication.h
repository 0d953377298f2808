#pragma once

#include "common/lang/interfacelanguage.h"
#include "common/lang/languagefile.h"
#include "common/lang/message.h"
#include "desk/store/desktable.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace tavrin {

class Formmessage;
class HelpService;
class SnapshotStore;
struct MessageKey;

// The desk program's shared state, handed to every window: the desk table with its one cursor,
// the two settings kept as plain state (`Editdefaultdesk`, `Editlan`), the current language file,
// the message window, the help service and the error box.
class DeskApplication : public QObject {
    Q_OBJECT
public:
    // `programDir` is the folder of the running executable: the settings files, the language files
    // and the folder `data` live there.
    explicit DeskApplication(const QString &programDir, QObject *parent = nullptr);
    ~DeskApplication() override;

    QString programDir() const { return m_programDir; }
    QString programFile(const QString &name) const;
    QString dataFolder() const;

    DeskTable &table() { return m_table; }
    const DeskTable &table() const { return m_table; }
    CurrentLanguage &language() { return m_language; }

    // The apply-language step of a window with the code in force (`Editlan`); Qt's own texts and
    // the locale follow the same code (selectInterfaceLanguage). A language file refused for its
    // size is reported once (standard error, and the error box until the program ends); the window
    // keeps its built-in texts.
    bool applyLanguage(QWidget *window);
    // Makes the language of `Editlan` the one of Qt's own texts and of the default locale;
    // emits interfaceLanguageChanged when that changes it. Any code but "GE", "EN", "SP" changes
    // nothing.
    void selectInterfaceLanguage();

    // The message window, made with the first message and reused; null until then.
    Formmessage *formmessage() const { return m_formmessage.get(); }
    // Shows a text in the message window without waiting.
    void ShowMessageWindow(const QString &text);

    // Where the help buttons of the windows send their requests; may be null.
    HelpService *helpService() const { return m_help; }
    void setHelpService(HelpService *help) { m_help = help; }

    // Name of the default desk, selected at start; saved in tavrindeskdef.DAT.
    QString Editdefaultdesk;
    // Language code "GE", "EN" or "SP"; saved in tavrinlan.dat.
    QString Editlan;
    // The interface language as a locale name for texts from outside (launcher names): "en" for
    // EN, "es" for SP, "de" for any other code.
    QString interfaceLocale() const;

    // Loads `Editdefaultdesk` and `Editlan` from their files when these exist and can be read; a
    // path that is no regular file is never waited for, and a file refused for its size is reported.
    // Where tavrinlan.dat does not exist yet, `Editlan` follows the user's locale
    // (languageCodeForEnvironment) and is written at the first close as usual. Then loads the
    // language file of `Editlan` and makes it the language of Qt's own texts
    // (selectInterfaceLanguage), so that every message from then on, the start-up's error boxes
    // included, is in that language; a file refused for its size is reported by the first
    // applyLanguage.
    void readSettings();
    // A message text for a start that ends before any window is made (another copy runs): reads
    // the settings (which loads the language file that `Editlan` names); the German text where
    // that file is missing or does not give the key.
    QString startupMessageText(const MessageKey &key);
    // Tells on standard error that a settings file was refused for its size (no window exists when
    // the settings are read).
    void reportOversizedSettingsFile(const QString &path) const;
    // Write the settings files; a file that cannot be written is reported (once per file and
    // reason). Return whether the file was written.
    bool writeDefaultDeskSetting() const;
    bool writeLanguageSetting() const;
    // Reports a settings file that could not be written: on standard error always, in the error
    // box once per file and reason, and not while the program ends (nothing may wait then).
    void reportSettingsWriteFailure(const QString &path) const;
    // The program ends from now on: failures are no longer shown in boxes.
    void beginShutdown() { m_ending = true; }
    // The same, but leaves a file alone that already holds exactly these bytes: for the desk
    // changes, which rewrite the setting without changing it, mostly. Whether the file holds them
    // is read from the file each time, so a file removed or changed by someone else is written.
    bool updateDefaultDeskSetting() const;

    // Snapshots of the desk table in `data/snapshots` (deskapplicationsnapshots.cpp).
    SnapshotStore &snapshots();
    // Keeps the table as it is before a change that removes or overwrites what the user made,
    // labelled with that change (`label` with its values): at most one snapshot a minute, unless
    // `force`. The window's thread only fixes what the snapshot holds (a read transaction on a
    // connection of its own); the copy, its durable write and the keeping rule run on the
    // snapshot writer's thread while the change goes on (`keep`: a snapshot that keeping rule
    // leaves alone, the one a restore reads). Never stops the change: a snapshot that fails is
    // told once per run in the message window. Returns false when it failed at once, true when
    // it is kept or being written, or shared with a snapshot of the last minute.
    bool snapshotBeforeChange(const MessageKey &label, const QStringList &values = {}, bool force = false,
                              const QString &keep = {});
    // Waits until every snapshot begun is written (or has failed) and applies the outcome:
    // snapshotsChanged, and a failure told. The program calls it as it ends; tests before they
    // look at the snapshots.
    void finishSnapshots();
    // The clock of the snapshots, for tests.
    void setSnapshotClock(std::function<QDateTime()> clock);

    // Shows a failure the way the platform's error box does. Tests replace the box so that nothing
    // waits for a click.
    using ErrorBox = std::function<void(const QString &text)>;
    void setErrorBox(ErrorBox box) { m_errorBox = std::move(box); }
    void showError(const QString &text) const;
    // The same with an error's text in the language in force.
    void showError(const Error &error) const;

Q_SIGNALS:
    // Qt's own texts and the default locale have switched to another language.
    void interfaceLanguageChanged();
    // A snapshot begun before a change is written (or has failed): the list of snapshots may
    // have changed.
    void snapshotsChanged();

private:
    QString m_programDir;
    InterfaceLanguage m_interfaceLanguage;
    DeskTable m_table;
    CurrentLanguage m_language;
    std::unique_ptr<Formmessage> m_formmessage;
    HelpService *m_help = nullptr;
    ErrorBox m_errorBox;
    bool m_ending = false;
    // Tells a snapshot that failed, once per run.
    void reportSnapshotFailure(const Message &failure);
    // On the window's thread, after the writer's thread wrote (or failed to write) a snapshot.
    void snapshotWritten(const QDateTime &time, const std::optional<Message> &failure);

    std::unique_ptr<SnapshotStore> m_snapshots;
    // One thread, so that snapshots are written in the order they were begun; made with the first.
    std::unique_ptr<QThreadPool> m_snapshotWriter;
    bool m_snapshotFailureReported = false;
    mutable QStringList m_reportedWriteFailures;
    QStringList m_reportedRefusals;
};

} // namespace tavrin
