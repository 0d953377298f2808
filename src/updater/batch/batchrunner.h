#pragma once

#include "common/lang/message.h"
#include "updater/batch/callerwaiter.h"
#include "updater/engine/folderlock.h"

#include <QString>
#include <QStringList>

namespace tavrin {

class RegistryStore;
class UpdateEngine;
class UpdateLog;
struct UpdaterState;

// What the batch run shows. The windows implement it; tests use a recording fake.
class BatchUi {
public:
    virtual ~BatchUi() = default;
    // A message box with an error icon and an OK button.
    virtual void showError(const QString &text) = 0;
    // Shows the wait window following the waiter's countdown; the window's cancel calls
    // waiter.cancel(). Closed again by closeWaitWindow.
    virtual void showWaitWindow(CallerWaiter &waiter) = 0;
    virtual void closeWaitWindow() = 0;
    virtual void setProgressCaption(const QString &caption) = 0;
    // Shows the update log modally with the given caption; returns when the user closed it.
    virtual void showLogModal(const QString &caption) = 0;
    virtual void hideLog() = 0;
};

// The updater's batch mode: two or more command-line parameters apply one package or a
// numbered chain of packages to a folder, write the log files and start a program.
class BatchRunner {
public:
    BatchRunner(UpdaterState &state, UpdateEngine &engine, UpdateLog &log, RegistryStore &registry,
                BatchUi &ui, WindowLister windowLister,
                std::chrono::milliseconds waitTick = std::chrono::milliseconds(1000),
                std::chrono::milliseconds lockWait = kLockWait);

    // How long a run waits for another run on the same target folder before it refuses.
    static constexpr std::chrono::milliseconds kLockWait{3000};

    // Takes the parameters without the program name. False with fewer than two (the assistant
    // opens); otherwise runs the batch and returns true, and the updater ends with exitCode().
    bool RunFromCommandLine(const QStringList &parameters);
    // Writes the update log beside the target folder's copy of the package name: ".log" after
    // success, ".err" and the modal log window after a failure.
    void SaveLogFiles(const QString &updPath);
    // Starts the program detached; false when it could not be started.
    bool RunProgram(const QString &program);

    int exitCode() const { return m_exitCode; }

private:
    struct Plan;
    // The package parameter and the target folder, checked before the folder is locked.
    bool validatePackageAndTarget(const QStringList &parameters, Plan &plan);
    // The rest (the chain, the program), checked once the folder is locked and repaired.
    bool validate(const QStringList &parameters, Plan &plan);
    bool waitForCaller(const QStringList &parameters);
    bool lockAndRepair(const Plan &plan);
    // A run refused before any package: the message box, standard error, and like any failed
    // package the ".err" file of the package's name in the target folder.
    void refuseRun(const Message &message, const QString &packageName);
    // Writes the log as SaveLogFiles does, without showing it.
    void writeLogFile(const QString &updPath);
    // Shows an error in the language of the log.
    void showError(const Message &message);
    void applySingle(const Plan &plan);
    bool applyChain(const Plan &plan);
    void startProgram(const QString &program);

    UpdaterState &m_state;
    UpdateEngine &m_engine;
    UpdateLog &m_log;
    RegistryStore &m_registry;
    BatchUi &m_ui;
    WindowLister m_windowLister;
    std::chrono::milliseconds m_waitTick;
    std::chrono::milliseconds m_lockWait;
    TargetFolderLock m_lock;
    int m_exitCode = 0;
};

} // namespace tavrin
