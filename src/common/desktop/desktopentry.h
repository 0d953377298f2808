#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavrin {

// The [Desktop Entry] group of a launcher file (.desktop), read by the rules of the freedesktop
// desktop entry format. The bytes come from outside: any text is read without fault, lines
// that are no "key=value" are skipped, and only the [Desktop Entry] group is kept (a key written
// twice counts the first time). Values have their escapes \s \n \t \r \\ undone; another
// backslash stays as written, for the Exec rules to read.
class DesktopEntry {
public:
    // The entry in `text`; an entry without keys when the text has no [Desktop Entry] group.
    static DesktopEntry parse(QByteArrayView text);
    // The entry in the file at `path`; nothing when the file cannot be read or is larger than
    // a launcher file ever is (1 MiB).
    static std::optional<DesktopEntry> read(const QString &path);

    bool hasGroup() const { return m_hasGroup; }
    bool contains(const QString &key) const { return m_values.contains(key); }
    // The value of `key` exactly as named ("Name", "Name[de]"); empty when it is missing.
    QString value(const QString &key) const { return m_values.value(key); }
    // A boolean key: true only for "true".
    bool boolValue(const QString &key) const { return value(key) == QLatin1String("true"); }
    // The value of a localized key for `locale` (lang_COUNTRY.ENCODING@MODIFIER, each part but
    // lang optional): Key[lang_COUNTRY@MODIFIER], Key[lang_COUNTRY], Key[lang@MODIFIER],
    // Key[lang], then Key; the encoding is ignored.
    QString localizedValue(const QString &key, const QString &locale) const;

private:
    QHash<QString, QString> m_values;
    bool m_hasGroup = false;
};

// Splits an Exec value (its string escapes already undone) into the program and its arguments by
// the Exec quoting rules: blanks separate arguments; inside double quotes \" \` \$ \\ stand for the
// character; outside quotes a backslash takes the next character literally and single quotes keep
// their text as it is (as the shells that real entries are written for do). Nothing when a quote
// is not closed or there is no word at all.
std::optional<QStringList> splitExecLine(const QString &exec);

// What the field codes of an Exec line stand for.
struct ExecContext {
    QStringList targets; // the files or URLs the program is given (%f %F %u %U)
    QString icon;        // the entry's Icon (%i gives "--icon" and it)
    QString name;        // the entry's translated Name (%c)
    QString entryPath;   // the launcher file itself (%k)
};

// Expands the field codes of the split Exec line `words`: %F and %U standing alone give one
// argument per target; %f and %u give one target, and with several targets the program is
// started once per target; %i standing alone gives "--icon" and the icon (nothing without one);
// %c the name, %k the entry's path, %% a "%". A file code without targets, the deprecated codes
// (%d %D %n %N %v %m) and unknown codes are dropped; an argument that was only such a code goes.
// For %f and %F a "file:" URL target becomes its local path. One command line per start, each
// the program then its arguments.
std::vector<QStringList> expandExecLine(const QStringList &words, const ExecContext &context);

} // namespace tavrin
