/*
 * Decides for each launch request whether to start the plan at once, ask the user first, or only
 * bring forward a question that is already showing. There is one guard per desk window, found by
 * `of` among the window's direct children. A question's answer arrives later through the dialog's
 * finished signal. That signal clears `m_question`, runs the kept plan on a yes and then emits
 * questionAnswered.
 */
#include "desk/window/launchguard.h"

#include "common/desktop/desktopentry.h"
#include "common/desktop/launchertrust.h"
#include "common/lang/messagekeys.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formvertrauen.h"

#include <QWidget>

#include <cstdio>

namespace tavrin {

// Parenting to `window` ties the guard's life to it; the runner is `launch` until setRunner
// replaces it.
LaunchGuard::LaunchGuard(DeskApplication &app, QWidget *window)
    : QObject(window), m_app(app), m_window(window), m_runner(&tavrin::launch)
{
}

LaunchGuard::~LaunchGuard()
{
    // `m_question` is a QPointer, so it is already null here if the dialog was deleted elsewhere.
    if (m_question) {
        m_question->disconnect(this); // an answer no longer reaches a guard that is gone
        delete m_question;
    }
}

LaunchGuard &LaunchGuard::of(DeskApplication &app, QWidget &window)
{
    // Only direct children are searched, so a guard of a child widget is not taken for this
    // window's; without one, a new guard owned by `window` is made.
    if (auto *guard = window.findChild<LaunchGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return *guard;
    return *new LaunchGuard(app, &window);
}

Formvertrauen *LaunchGuard::question() const
{
    return m_question;
}

bool LaunchGuard::run(const QString &path, const LaunchPlan &plan)
{
    // One question at a time: a request while it shows runs nothing and still reports true.
    if (m_question) {
        m_question->raise();
        m_question->activateWindow();
        return true;
    }
    if (launchNeedsConsent(path, plan)) {
        ask(path, plan);
        return true;
    }
    return start(path, plan);
}

bool LaunchGuard::start(const QString &path, const LaunchPlan &plan)
{
    // The reason goes to standard error only when the plan carries one; the message window shows
    // either way.
    if (m_runner(plan))
        return true;
    if (!plan.failure.isEmpty())
        std::fprintf(stderr, "tavrindesktop: %s: %s\n", qPrintable(path), qPrintable(plan.failure));
    m_app.ShowMessageWindow(m_app.language().GetMessageText(msg::msslaunch) + QStringLiteral("\n") + path);
    return false;
}

void LaunchGuard::ask(const QString &path, const LaunchPlan &plan)
{
    QString name;
    // An unreadable entry leaves the name empty; the question still shows the path and the
    // commands.
    if (const std::optional<DesktopEntry> entry = DesktopEntry::read(path))
        name = entry->localizedValue(QStringLiteral("Name"), m_app.interfaceLocale());
    m_question = new Formvertrauen(m_app, m_window);
    m_question->setLauncher(name, path, shownCommandLines(plan));
    m_question->setModal(true);
    // The plan is kept as it was shown: a yes runs exactly that command.
    connect(m_question, &QDialog::finished, this, [this, path, plan](int result) {
        // Cleared before the start and the signal, so a run from a questionAnswered handler is not
        // taken for a showing question.
        m_question->deleteLater();
        m_question = nullptr;
        const bool trusted = result == QDialog::Accepted;
        if (trusted) {
            // A failed marking does not stop the start; it is only reported.
            if (!markLauncherTrusted(path))
                std::fprintf(stderr,
                             "tavrindesktop: %s: not marked as trusted (not the user's own file, or on "
                             "removable media); it ran this once\n",
                             qPrintable(path));
            start(path, plan);
        }
        Q_EMIT questionAnswered(trusted);
    });
    // Returns at once; `run` reports true without waiting for the answer.
    m_question->show();
}

} // namespace tavrin
