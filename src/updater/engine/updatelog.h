#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

// The update log: a list of text lines. An entry may hold CR LF line breaks and becomes one
// line per piece; an entry that ends with a line break leaves an empty line after it.
class UpdateLog {
public:
    void clear() { m_lines.clear(); }
    void add(const QString &entry);
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QStringList &lines() const { return m_lines; }
    // The lines as text, each ended by CR LF.
    QString text() const;
    // Writes text() to the file, replacing an existing one in one rename (an entry of that name
    // that is a link is replaced itself, its target never written). False when it cannot be
    // written, with the reason in `reason` when given.
    bool saveToFile(const QString &path, QString *reason = nullptr) const;

private:
    QStringList m_lines;
};

} // namespace tavrin
