#pragma once

#include "common/lang/message.h"

#include <QString>
#include <QStringList>

namespace tavrin {

class CurrentLanguage;

// The update log: a list of text lines. An entry may hold CR LF line breaks and becomes one
// line per piece; an entry that ends with a line break leaves an empty line after it. Entries
// are told in the language of the program's language file when they are added (the built-in
// German texts without one).
class UpdateLog {
public:
    explicit UpdateLog(const CurrentLanguage *language = nullptr) : m_language(language) {}

    void clear() { m_lines.clear(); }
    void add(const Message &entry);
    // A message in the log's language.
    QString tell(const Message &message) const;
    const CurrentLanguage *language() const { return m_language; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QStringList &lines() const { return m_lines; }
    // The lines as text, each ended by CR LF.
    QString text() const;
    // Writes text() to the file, replacing an existing one in one rename (an entry of that name
    // that is a link is replaced itself, its target never written). False when it cannot be
    // written, with the reason in `reason` when given.
    bool saveToFile(const QString &path, QString *reason = nullptr) const;
    // The same into the folder open as `folderFd` (the folder of `path`), never by its name.
    bool saveToFile(int folderFd, const QString &path, QString *reason = nullptr) const;

private:
    const CurrentLanguage *m_language;
    QStringList m_lines;
};

} // namespace tavrin
