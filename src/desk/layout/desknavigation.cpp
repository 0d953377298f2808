/*
 * Keyboard moves on a desk: nearestInDirection scores places by their centres, and TypeAhead
 * carries a timed prefix from call to call.
 */
#include "desk/layout/desknavigation.h"

#include <limits>

namespace tavrin {

namespace {

// Twice the centre, so that halves stay whole numbers.
QPoint doubledCentre(const QRect &rect)
{
    return {2 * rect.left() + rect.width(), 2 * rect.top() + rect.height()};
}

// Half-open extents: edges that only touch, as 0..33 and 33..66, do not overlap.
bool overlap(int aStart, int aLength, int bStart, int bLength)
{
    return aStart < bStart + bLength && bStart < aStart + aLength;
}

} // namespace

int nearestInDirection(const std::vector<QRect> &places, int from, MoveDirection direction)
{
    if (from < 0 || std::size_t(from) >= places.size())
        return -1;
    const QRect &start = places[std::size_t(from)];
    const QPoint origin = doubledCentre(start);
    const bool horizontal = direction == MoveDirection::Left || direction == MoveDirection::Right;
    // The sign makes the chosen direction positive; places behind or level with the start (along
    // <= 0) are skipped.
    const int sign = direction == MoveDirection::Right || direction == MoveDirection::Down ? 1 : -1;
    int best = -1;
    qint64 bestScore = std::numeric_limits<qint64>::max();
    for (std::size_t index = 0; index < places.size(); ++index) {
        if (int(index) == from)
            continue;
        const QRect &place = places[index];
        const QPoint offset = doubledCentre(place) - origin;
        const qint64 along = qint64(sign) * (horizontal ? offset.x() : offset.y());
        if (along <= 0)
            continue;
        const bool inLine = horizontal ? overlap(start.top(), start.height(), place.top(), place.height())
                                       : overlap(start.left(), start.width(), place.left(), place.width());
        const qint64 across = qAbs(qint64(horizontal ? offset.y() : offset.x()));
        // Across equal to along, exactly 45 degrees, still counts.
        if (!inLine && across > along)
            continue;
        // In doubled units: moving right from a 33 x 33 box at (0, 0), a box at (80, 0) scores 160
        // and one at (80, 80) scores 160 + 320 = 480; the strict < keeps the earlier index on
        // equal scores.
        const qint64 score = along + (inLine ? 0 : 2 * across);
        if (score < bestScore) {
            bestScore = score;
            best = int(index);
        }
    }
    return best;
}

int TypeAhead::type(const QString &text, qint64 nowMs, const QStringList &captions, int current)
{
    // A gap over kResetMs or a clock that ran backwards starts a new prefix; the time is stored
    // even when nothing is found.
    if (m_prefix.isEmpty() || nowMs - m_lastMs > kResetMs || nowMs < m_lastMs)
        m_prefix.clear();
    m_lastMs = nowMs;
    m_prefix += text;
    if (captions.isEmpty() || m_prefix.isEmpty())
        return -1;
    // One letter again and again steps through the captions starting with it.
    const bool repeated = m_prefix.size() > 1 && m_prefix.count(m_prefix.front()) == m_prefix.size();
    const QString wanted = repeated ? QString(m_prefix.front()) : m_prefix;
    // A new first letter (or a repeated one) looks from the caption after the current one; a longer
    // prefix may still fit the current caption.
    const bool fromNext = m_prefix.size() == 1 || repeated;
    const int count = int(captions.size());
    // Typing "ma" while on "Mail" keeps the focus there; the modulo wraps the search past the end
    // back to the start.
    const int first = current < 0 ? 0 : (fromNext ? current + 1 : current);
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (captions[index].startsWith(wanted, Qt::CaseInsensitive))
            return index;
    }
    return -1;
}

void TypeAhead::reset()
{
    m_prefix.clear();
}

} // namespace tavrin
