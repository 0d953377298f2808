/*
 * Passes each request of the batch run on to one of the windows it holds by reference: errors go
 * to the message presenter given at construction, and the other calls go to the wait window, the
 * progress window's title or the log window. showErrorMessageBox is a ready presenter that opens a
 * critical box titled "Update".
 */
#include "updater/windows/batchwindows.h"

#include "updater/windows/progressdlg.h"
#include "updater/windows/updlogform.h"
#include "updater/windows/waitmessage.h"

#include <QApplication>
#include <QMessageBox>

namespace tavrin {

BatchWindows::BatchWindows(ProgressDlg &progress, UpdLogForm &logForm, WaitMessage &wait,
                           MessagePresenter showMessage)
    : m_progress(progress), m_logForm(logForm), m_wait(wait), m_showMessage(std::move(showMessage))
{
}

void BatchWindows::showError(const QString &text)
{
    m_showMessage(text);
}

void BatchWindows::showWaitWindow(CallerWaiter &waiter)
{
    // The wait window is tied to the waiter before it appears.
    m_wait.follow(waiter);
    m_wait.show();
}

void BatchWindows::closeWaitWindow()
{
    m_wait.hide();
}

void BatchWindows::setProgressCaption(const QString &caption)
{
    m_progress.setWindowTitle(caption);
}

void BatchWindows::showLogModal(const QString &caption)
{
    m_logForm.showModalWithCaption(caption);
}

void BatchWindows::hideLog()
{
    m_logForm.hide();
}

void showErrorMessageBox(const QString &text)
{
    QMessageBox::critical(nullptr, QStringLiteral("Update"), text);
}

} // namespace tavrin
