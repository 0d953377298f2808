#pragma once

// Generated inputs shared by the builder's tests: deterministic, so failures repeat.

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringBuilder>

namespace tavrin::test {

inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(random.bounded(256));
    return out;
}

// Text with the repetitions of real program files and documents.
inline QByteArray textLike(qsizetype size, quint32 seed)
{
    static const char *words[] = {"desk",     "shortcut",   "caption", "Verknüpfung", "window",
                                  "update",   "background", "colour",  "\r\n",        "alarm",
                                  "calendar", "= ",         "0x1F;"};
    QRandomGenerator random(seed);
    QByteArray out;
    while (out.size() < size)
        out += QByteArray(words[random.bounded(int(std::size(words)))]) + ' ';
    out.truncate(size);
    return out;
}

// Like a program file: random stretches with repeated pieces of earlier content.
inline QByteArray programLike(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out = randomBytes(std::min<qsizetype>(size, 4096), seed);
    while (out.size() < size) {
        if (random.bounded(3) == 0)
            out += randomBytes(random.bounded(200), random.generate());
        else
            out += out.mid(random.bounded(int(out.size())), random.bounded(3, 300));
    }
    out.truncate(size);
    return out;
}

// A changed version of `data`: some bytes patched, a stretch inserted and one removed.
inline QByteArray edited(QByteArray data, quint32 seed)
{
    QRandomGenerator random(seed);
    if (data.isEmpty())
        return randomBytes(100, seed);
    for (int i = 0; i < 20; ++i)
        data[random.bounded(int(data.size()))] = char(random.bounded(256));
    data.insert(random.bounded(int(data.size())), randomBytes(random.bounded(1, 5000), seed + 1));
    const int cut = random.bounded(int(data.size()));
    data.remove(cut, std::min<qsizetype>(random.bounded(1, 3000), data.size() - cut));
    return data;
}

// A program-like file as the benchmark corpus has it: stretches of random bytes and pieces of
// 200 to 4,000 bytes taken again from anywhere earlier in the file, as code and tables repeat.
inline QByteArray repeatingPieces(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray out = randomBytes(std::min<qsizetype>(size, 4000), seed + 1);
    while (out.size() < size) {
        const int length = random.bounded(200, 4001);
        if (random.bounded(2) == 0)
            out += randomBytes(length, random.generate());
        else
            out += out.mid(random.bounded(int(out.size())), length);
    }
    out.truncate(size);
    return out;
}

// `data` with `count` insertions of 1 to 64 random bytes at random places.
inline QByteArray withInsertions(QByteArray data, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i)
        data.insert(random.bounded(int(data.size()) + 1), randomBytes(random.bounded(1, 65), random.generate()));
    return data;
}

// `data` with `count` edits each of which changes, inserts or removes up to 64 bytes.
inline QByteArray withEdits(QByteArray data, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int i = 0; i < count && !data.isEmpty(); ++i) {
        const int at = random.bounded(int(data.size()));
        const int length = random.bounded(1, 65);
        switch (random.bounded(3)) {
        case 0:
            data.replace(at, std::min<qsizetype>(length, data.size() - at), randomBytes(length, random.generate()));
            break;
        case 1:
            data.insert(at, randomBytes(length, random.generate()));
            break;
        default:
            data.remove(at, length);
        }
    }
    return data;
}

} // namespace tavrin::test
