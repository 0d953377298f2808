/*
 * Keeps the byte counts of the whole package and of the current file, and passes them to an
 * optional view as rounded percentages; with no view set, each call only updates the counts.
 * setTotal and setCurrentTotal reset their completed count to zero, so a total is set before the
 * completed values that belong to it. Updating a completed count, or setting the current total,
 * also lets the view handle pending events.
 */
#include "updater/engine/progress.h"

namespace tavrin {

// Rounds by adding half the divisor to the magnitude, then restores the sign: part 1 of 8 gives
// (100 + 4) / 8 = 13, and part -1 of 8 gives -13. A zero whole gives 0 instead of dividing by
// zero.
int Progress::percentOf(qint64 part, qint64 whole)
{
    if (whole == 0)
        return 0;
    const qint64 scaled = part * 100;
    const qint64 half = (whole < 0 ? -whole : whole) / 2;
    const bool negative = (scaled < 0) != (whole < 0);
    const qint64 magnitude = ((scaled < 0 ? -scaled : scaled) + half) / (whole < 0 ? -whole : whole);
    return int(negative ? -magnitude : magnitude);
}

void Progress::setTotal(qint64 total)
{
    m_total = total;
    m_completed = 0;
    if (m_view)
        m_view->showOverallPercent(0);
}

void Progress::setCompleted(qint64 completed)
{
    m_completed = completed;
    if (m_total != 0 && m_view)
        m_view->showOverallPercent(percentOf(m_completed, m_total));
    processEvents();
}

void Progress::setCurrentTotal(qint64 currentTotal)
{
    m_currentTotal = currentTotal;
    m_currentCompleted = 0;
    if (m_currentTotal != 0 && m_view)
        m_view->showCurrentPercent(0);
    processEvents();
}

void Progress::setCurrentCompleted(qint64 currentCompleted)
{
    m_currentCompleted = currentCompleted;
    if (m_currentTotal != 0 && m_view)
        m_view->showCurrentPercent(percentOf(m_currentCompleted, m_currentTotal));
    processEvents();
}

void Progress::setCurrentFileName(const QString &path)
{
    if (m_view)
        m_view->showCurrentFileName(path);
}

void Progress::show()
{
    if (m_view)
        m_view->setProgressVisible(true);
}

void Progress::hide()
{
    if (m_view)
        m_view->setProgressVisible(false);
}

void Progress::processEvents()
{
    if (m_view)
        m_view->processPendingEvents();
}

} // namespace tavrin
