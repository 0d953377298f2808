// The desk program's snapshots of its desk table: one store per program folder, taken before the
// changes that remove or overwrite what the user made.

#include "desk/window/deskapplication.h"

#include "common/ui/formmessage.h"
#include "desk/store/snapshots.h"

#include <QFileInfo>
#include <QLabel>
#include <QTimer>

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
    m_snapshots = std::make_unique<SnapshotStore>(dataFolder(), std::move(clock));
}

bool DeskApplication::snapshotBeforeChange(const MessageKey &label, const QStringList &values, bool force)
{
    // A table that is not there yet holds nothing to keep.
    if (!QFileInfo::exists(snapshots().databasePath()))
        return true;
    try {
        snapshots().take(label.name(), values, force);
        return true;
    } catch (const std::exception &failure) {
        if (!m_snapshotFailureReported) {
            m_snapshotFailureReported = true;
            // Told once the change is done, below what the change itself says, so that neither
            // text hides the other.
            const QString text = Message(msg::msssnapfail, {messageOf(failure)}).text(m_language);
            QTimer::singleShot(0, this, [this, text] {
                const Formmessage *shown = formmessage();
                if (shown && shown->isVisible() && !shown->Label1()->text().isEmpty())
                    ShowMessageWindow(shown->Label1()->text() + QStringLiteral("\n\n") + text);
                else
                    ShowMessageWindow(text);
            });
        }
        return false;
    }
}

} // namespace tavrin
