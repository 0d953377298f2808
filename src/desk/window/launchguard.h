#pragma once

#include "common/desktop/launcher.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace tavrin {

class DeskApplication;
class Formvertrauen;

// Runs the launch plans of the desk's shortcuts. A launcher file that is not trusted
// (launchNeedsConsent, common/desktop/launchertrust.h) runs only after the user's yes in the
// question window `Formvertrauen`, which shows the plan's command exactly as it will run:
// "Vertrauen und starten" sets the user's executable bit on the launcher where the user owns it
// (so that it runs without a question from then on, as on the desktops) and runs the plan once;
// "Abbrechen" or Escape runs nothing. The question does not wait: it shows, and the answer comes
// later. A start that fails is told in the message window ("msslaunch" and the path) and the
// reason on standard error.
class LaunchGuard : public QObject {
    Q_OBJECT
public:
    // `window` owns the guard and the question window.
    LaunchGuard(DeskApplication &app, QWidget *window);
    ~LaunchGuard() override;

    // The guard of `window` (the desk window), made at the first call.
    static LaunchGuard &of(DeskApplication &app, QWidget &window);

    // Runs `plan` for the shortcut target `path`, or asks first. False when the start failed at
    // once; true when it started or the question shows. While a question shows, a further request
    // brings that question to the front and runs nothing.
    bool run(const QString &path, const LaunchPlan &plan);

    // The question that shows; null when none does.
    Formvertrauen *question() const;

    // What starts a plan; `launch` unless a test puts a recorder in its place.
    using Runner = std::function<bool(const LaunchPlan &)>;
    void setRunner(Runner runner) { m_runner = std::move(runner); }

Q_SIGNALS:
    // The question was answered (true: trusted and run).
    void questionAnswered(bool trusted);

private:
    bool start(const QString &path, const LaunchPlan &plan);
    void ask(const QString &path, const LaunchPlan &plan);

    DeskApplication &m_app;
    QWidget *m_window;
    QPointer<Formvertrauen> m_question;
    Runner m_runner;
};

} // namespace tavrin
