#pragma once

#include "updater/batch/batchrunner.h"

#include <functional>

namespace tavrin {

class ProgressDlg;
class UpdLogForm;
class WaitMessage;

// The batch run's windows: message boxes, the wait window, the progress window's caption and
// the log window.
class BatchWindows : public BatchUi {
public:
    using MessagePresenter = std::function<void(const QString &text)>;

    BatchWindows(ProgressDlg &progress, UpdLogForm &logForm, WaitMessage &wait, MessagePresenter showMessage);

    void showError(const QString &text) override;
    void showWaitWindow(CallerWaiter &waiter) override;
    void closeWaitWindow() override;
    void setProgressCaption(const QString &caption) override;
    void showLogModal(const QString &caption) override;
    void hideLog() override;

private:
    ProgressDlg &m_progress;
    UpdLogForm &m_logForm;
    WaitMessage &m_wait;
    MessagePresenter m_showMessage;
};

// The platform's error message box with an OK button, titled with the application's name.
void showErrorMessageBox(const QString &text);

} // namespace tavrin
