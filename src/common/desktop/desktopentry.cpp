/*
 * Reads launcher files into a table of their [Desktop Entry] keys, and turns an Exec value into
 * command lines. splitExecLine splits the value into words, and expandExecLine replaces the field
 * codes, starting the program once per target when a word takes a single one. parse decodes the
 * bytes as UTF-8 and walks them with the shared key-file reader, which takes spaces and tabs as
 * blanks; read bounds the number of bytes before parsing. localizedValue builds candidate keys
 * from the locale and falls back to the plain key.
 */
#include "common/desktop/desktopentry.h"

#include "common/desktop/keyfile.h"
#include "common/desktop/launcher.h"

#include <QFile>
#include <QUrl>

namespace tavrin {

namespace {

// This is 1 MiB. read asks for one byte more than this, so a file of exactly this size is accepted
// and any longer file is refused.
constexpr qint64 kMaxEntrySize = 1 << 20;

// Undoes the string escapes of a value: \s \n \t \r \\; any other backslash stays.
QString unescapeValue(QStringView raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // A backslash as the last character has nothing to escape, so it is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            value += c;
            continue;
        }
        switch (raw.at(i + 1).unicode()) {
        case 's':
            value += QLatin1Char(' ');
            break;
        case 'n':
            value += QLatin1Char('\n');
            break;
        case 't':
            value += QLatin1Char('\t');
            break;
        case 'r':
            value += QLatin1Char('\r');
            break;
        case '\\':
            value += QLatin1Char('\\');
            break;
        // Both characters stay, so "\x" reads "\x" and the Exec splitting can still see its
        // quoting backslashes.
        default:
            value += c;
            value += raw.at(i + 1);
            break;
        }
        ++i;
    }
    return value;
}

} // namespace

DesktopEntry DesktopEntry::parse(QByteArrayView text)
{
    DesktopEntry entry;
    const QString decoded = QString::fromUtf8(text);
    KeyFileReader<QStringView> reader(decoded, KeyFileBlanks::SpaceAndTab);
    bool inEntry = false;
    bool seenEntry = false;
    while (reader.next()) {
        if (reader.atGroup()) {
            // Only the first [Desktop Entry] group counts; the groups after it end it.
            inEntry = !seenEntry && reader.groupName() == QStringView(u"Desktop Entry");
            // seenEntry keeps a second [Desktop Entry] group later in the file ignored, like any
            // other group.
            seenEntry = seenEntry || inEntry;
            entry.m_hasGroup = entry.m_hasGroup || inEntry;
            continue;
        }
        if (!inEntry)
            continue;
        const QString key = reader.key().toString();
        // The first value wins: "Name=A" followed by "Name=B" keeps "A".
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, unescapeValue(reader.value()));
    }
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxEntrySize + 1);
    if (bytes.size() > kMaxEntrySize)
        return std::nullopt;
    return parse(bytes);
}

QString DesktopEntry::localizedValue(const QString &key, const QString &locale) const
{
    // lang_COUNTRY.ENCODING@MODIFIER
    QString rest = locale;
    QString modifier;
    if (const qsizetype at = rest.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = rest.mid(at + 1);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(QLatin1Char('.')); dot >= 0)
        rest.truncate(dot);
    QString country;
    if (const qsizetype underscore = rest.indexOf(QLatin1Char('_')); underscore >= 0) {
        country = rest.mid(underscore + 1);
        rest.truncate(underscore);
    }
    // For example, "de_DE.UTF-8@euro" gives lang "de", country "DE" and modifier "euro". These are
    // tried as Name[de_DE@euro], Name[de_DE], Name[de@euro], Name[de], then Name.
    const QString &lang = rest;

    QStringList candidates;
    // With an empty lang, as for an empty locale or one like "_DE", no localized key is tried,
    // only the plain one.
    if (!lang.isEmpty()) {
        if (!country.isEmpty() && !modifier.isEmpty())
            candidates << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
        if (!country.isEmpty())
            candidates << lang + QLatin1Char('_') + country;
        if (!modifier.isEmpty())
            candidates << lang + QLatin1Char('@') + modifier;
        candidates << lang;
    }
    for (const QString &candidate : std::as_const(candidates)) {
        const auto found = m_values.constFind(key + QLatin1Char('[') + candidate + QLatin1Char(']'));
        if (found != m_values.constEnd())
            return found.value();
    }
    return value(key);
}

std::optional<QStringList> splitExecLine(const QString &exec)
{
    // The Exec rules are a shell's rules without expansion, as for a shortcut's parameters.
    bool quoteLeftOpen = false;
    const QStringList words = splitArguments(exec, &quoteLeftOpen);
    // A line that is only a quoted empty word ("") names no program, so it is refused like a line
    // without words.
    if (quoteLeftOpen || words.isEmpty() || words.constFirst().isEmpty())
        return std::nullopt;
    return words;
}

namespace {

QString asLocalFile(const QString &target)
{
    // Anything that is not a local "file:" URL, such as an https URL or a plain path, is passed on
    // unchanged.
    if (target.startsWith(QLatin1String("file:"))) {
        const QUrl url(target);
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return target;
}

enum class TargetUse
{
    None,
    One,
    All
};

// Expands one word. `target` is the target of this start for %f and %u (null without one).
// Appends what the word gives to `out`.
void expandWord(const QString &word, const ExecContext &context, const QString *target, QStringList &out)
{
    // Standing alone, these give one argument per target, or no argument at all when there are no
    // targets.
    if (word == QLatin1String("%F") || word == QLatin1String("%U")) {
        for (const QString &each : context.targets)
            out << (word == QLatin1String("%F") ? asLocalFile(each) : each);
        return;
    }
    if (word == QLatin1String("%i")) {
        if (!context.icon.isEmpty())
            out << QStringLiteral("--icon") << context.icon;
        return;
    }
    QString expanded;
    bool hadCode = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        // A "%" at the end of a word has no code after it, so it is kept literally.
        if (c != QLatin1Char('%') || i + 1 == word.size()) {
            expanded += c;
            continue;
        }
        hadCode = true;
        const QChar code = word.at(++i);
        QString piece;
        switch (code.unicode()) {
        case 'f':
            if (target)
                piece = asLocalFile(*target);
            break;
        case 'u':
            if (target)
                piece = *target;
            break;
        case 'F':
        case 'U':
            // Only meant to stand alone; inside a word it gives the first target.
            if (!context.targets.isEmpty())
                piece = code == QLatin1Char('F') ? asLocalFile(context.targets.constFirst())
                                                 : context.targets.constFirst();
            break;
        case 'i':
            piece = context.icon;
            break;
        case 'c':
            piece = context.name;
            break;
        case 'k':
            piece = context.entryPath;
            break;
        case '%':
            piece = QStringLiteral("%");
            break;
        default: // deprecated and unknown codes
            break;
        }
        expanded += piece;
    }
    // A word that was only codes that gave nothing goes; a quoted empty word stays.
    if (!expanded.isEmpty() || !hadCode)
        out << expanded;
}

// The result is All as soon as any word holds %F or %U; otherwise it is One when some word holds
// %f or %u. The code character is skipped after each "%", so "%%f" reads as an escaped percent
// followed by "f" and counts for nothing.
TargetUse targetUse(const QStringList &words)
{
    TargetUse use = TargetUse::None;
    for (const QString &word : words) {
        for (qsizetype i = 0; i + 1 < word.size(); ++i) {
            if (word.at(i) != QLatin1Char('%'))
                continue;
            const QChar code = word.at(++i);
            if (code == QLatin1Char('F') || code == QLatin1Char('U'))
                return TargetUse::All;
            if (code == QLatin1Char('f') || code == QLatin1Char('u'))
                use = TargetUse::One;
        }
    }
    return use;
}

} // namespace

std::vector<QStringList> expandExecLine(const QStringList &words, const ExecContext &context)
{
    std::vector<QStringList> commands;
    const auto expandAll = [&](const QString *target) {
        QStringList out;
        for (const QString &word : words)
            expandWord(word, context, target, out);
        // A start whose words all expanded to nothing adds no command.
        if (!out.isEmpty())
            commands.push_back(out);
    };
    // Only single-target codes split the start per target. With %F or %U, with no file code, or
    // with no targets, one command is made, and %f or %u then expand to nothing.
    if (targetUse(words) == TargetUse::One && !context.targets.isEmpty()) {
        for (const QString &target : context.targets)
            expandAll(&target);
    } else {
        expandAll(nullptr);
    }
    return commands;
}

} // namespace tavrin
