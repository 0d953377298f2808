#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace tavrin {

// The rules by which the keyboard moves between the shortcuts of a desk, on places and captions
// alone (no widgets), so that they are checked as tables.

enum class MoveDirection
{
    Left,
    Right,
    Up,
    Down
};

// The index of the place nearest to places[from] in the given direction; -1 where none lies that
// way. Places are compared by their centres. A place lies that way when its centre is farther that
// way than the start's and either it shares the start's row (for Left and Right: their vertical
// extents overlap) or column (for Up and Down: their horizontal extents overlap), or its centre lies
// within 45 degrees of the direction. The nearest is the one with the smallest distance along the
// direction plus twice the distance across it (none across for a place in the same row or column);
// equal ones go by their order in `places`.
int nearestInDirection(const std::vector<QRect> &places, int from, MoveDirection direction);

// Type-ahead on captions, as in a file manager: the letters typed within a second of each other
// form a prefix, and the focus goes to the next caption that starts with it, without regard to
// letter case. A prefix of one letter typed again and again ("mmm") steps through the captions
// that start with that letter.
class TypeAhead {
public:
    // How long after the last letter the next one starts a new prefix.
    static constexpr qint64 kResetMs = 1000;

    // Adds `text` typed at `nowMs` (any steady clock in milliseconds) and returns the index of the
    // caption to go to, in `captions` (reading order), or -1 where none starts with the prefix.
    // `current` is the index of the caption that has the focus (-1 for none): a longer prefix may
    // stay on it, a new first letter looks from the one after it.
    int type(const QString &text, qint64 nowMs, const QStringList &captions, int current);
    // Forgets the prefix (the focus was moved another way).
    void reset();
    QString prefix() const { return m_prefix; }

private:
    QString m_prefix;
    qint64 m_lastMs = 0;
};

} // namespace tavrin
