// The desk program's snapshots of its desk table: one store per program folder, taken before the
// changes that remove or overwrite what the user made. The window's thread begins each snapshot
// (which fixes what it holds); a thread of the application's own writes it.

#include "desk/window/deskapplication.h"

#include "common/ui/formmessage.h"
#include "desk/store/snapshots.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace tavrin {

SnapshotStore &DeskApplication::snapshots()
{
    if (!m_snapshots)
        m_snapshots = std::make_unique<SnapshotStore>(dataFolder());
    return *m_snapshots;
}

void DeskApplication::setSnapshotClock(std::function<QDateTime()> clock)
{
    finishSnapshots();
    m_snapshots = std::make_unique<SnapshotStore>(dataFolder(), std::move(clock));
}

bool DeskApplication::snapshotBeforeChange(const MessageKey &label, const QStringList &values, bool force,
                                           const QString &keep)
{
    // A table that is not there yet holds nothing to keep.
    if (!QFileInfo::exists(snapshots().databasePath()))
        return true;
    std::shared_ptr<PendingSnapshot> pending;
    try {
        pending = snapshots().begin(label.name(), values, force, keep);
    } catch (const std::exception &failure) {
        reportSnapshotFailure(messageOf(failure));
        return false;
    }
    if (!pending)
        return true; // shared with the newest snapshot
    auto write = [this, pending] {
        std::optional<Message> failure;
        try {
            pending->write();
        } catch (const std::exception &e) {
            failure = messageOf(e);
        }
        // The outcome is applied on the window's thread. The application waits for this thread
        // before it goes, so it is there to receive it.
        QMetaObject::invokeMethod(
            this, [this, time = pending->time(), failure] { snapshotWritten(time, failure); },
            Qt::QueuedConnection);
    };
    if (!snapshotsCanBeWrittenElsewhere()) {
        write();
        return true;
    }
    if (!m_snapshotWriter) {
        m_snapshotWriter = std::make_unique<QThreadPool>();
        m_snapshotWriter->setMaxThreadCount(1);
    }
    m_snapshotWriter->start(write);
    return true;
}

void DeskApplication::finishSnapshots()
{
    if (m_snapshotWriter)
        m_snapshotWriter->waitForDone();
    // The outcomes posted by the writer, applied now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void DeskApplication::snapshotWritten(const QDateTime &time, const std::optional<Message> &failure)
{
    if (m_snapshots)
        m_snapshots->finished(time);
    if (failure)
        reportSnapshotFailure(*failure);
    Q_EMIT snapshotsChanged();
}

void DeskApplication::reportSnapshotFailure(const Message &failure)
{
    if (m_snapshotFailureReported)
        return;
    m_snapshotFailureReported = true;
    const QString text = Message(msg::msssnapfail, {failure}).text(m_language);
    if (m_ending) {
        // No window may wait while the program ends.
        std::fprintf(stderr, "tavrindesktop: %s\n", qPrintable(text));
        return;
    }
    // Told once the change is done, below what the change itself says, so that neither text
    // hides the other.
    QTimer::singleShot(0, this, [this, text] {
        const Formmessage *shown = formmessage();
        if (shown && shown->isVisible() && !shown->Label1()->text().isEmpty())
            ShowMessageWindow(shown->Label1()->text() + QStringLiteral("\n\n") + text);
        else
            ShowMessageWindow(text);
    });
}

} // namespace tavrin
