/*
 * Reads and rewrites the one boolean of deskstart.ini by handling the INI text line by line.
 * splitLines, sectionName and keyOf are the shared parsing steps for parseCheckstart, which reads
 * the value, and checkstartIniText, which edits it. Both files go through readRegularFile with
 * kLargestSettingsFile as the size cap. Writing keeps every other line as it was and goes through
 * writeFileAtomically.
 */
#include "common/settings/formstorage.h"

#include "common/platform/regularfile.h"
#include "common/settings/atomicfile.h"
#include "common/settings/settingsstream.h"

#include <QList>

namespace tavrin {
namespace {

constexpr char kSection[] = "Formstart";
constexpr char kVersionKey[] = "FormVersion";
constexpr char kCheckedKey[] = "checkstart_Checked";

// Section and key names match without regard to letter case: "formstart" equals "Formstart".
bool sameName(QByteArrayView a, const char *b)
{
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QByteArrayView> sectionName(QByteArrayView line)
{
    line = line.trimmed();
    // Accepts "[ Formstart ]" as well, since both the line and the name are trimmed.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return line.sliced(1, line.size() - 2).trimmed();
}

// The key of a "key=value" line (and its value), or nullopt.
std::optional<QByteArrayView> keyOf(QByteArrayView line, QByteArrayView *value = nullptr)
{
    // Splits at the first '=': "a = b=c" gives key "a" and value "b=c"; a line without '=' is
    // neither key nor entry.
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    if (value)
        *value = line.sliced(eq + 1).trimmed();
    return line.first(eq).trimmed();
}

// Splits at '\n' and drops one trailing '\r': "a\r\n\nb\n" gives "a", "", "b"; a final newline
// adds no empty line, and empty text gives no lines.
QList<QByteArrayView> splitLines(QByteArrayView text)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

std::optional<bool> parseCheckstart(QByteArrayView iniText)
{
    bool inSection = false;
    for (QByteArrayView line : splitLines(iniText)) {
        if (auto section = sectionName(line)) {
            // Every section header switches the state, so keys are read only between a Formstart
            // header and the next header, in every Formstart section.
            inSection = sameName(*section, kSection);
            continue;
        }
        QByteArrayView value;
        const auto key = keyOf(line, &value);
        if (!inSection || !key || !sameName(*key, kCheckedKey))
            continue;
        for (const char *yes : {"TRUE", "YES", "Y"})
            if (sameName(value, yes))
                return true;
        for (const char *no : {"FALSE", "NO", "N"})
            if (sameName(value, no))
                return false;
        // The first checkstart_Checked key found decides: an unknown value such as "1" gives
        // nullopt without looking at later ones.
        return std::nullopt;
    }
    return std::nullopt;
}

bool readCheckstart(const QString &iniPath, bool current, bool *tooLarge)
{
    const RegularFileRead file = readRegularFile(iniPath, kLargestSettingsFile);
    // Set on every path, so it is false after a successful read or a read that failed for another
    // reason.
    if (tooLarge)
        *tooLarge = file.status == RegularFileRead::Status::TooLarge;
    if (!file.ok())
        return current;
    return parseCheckstart(file.bytes).value_or(current);
}

QByteArray checkstartIniText(QByteArrayView existing, bool checked)
{
    // One CRLF anywhere makes every line of the output end in CRLF; otherwise all lines end in LF,
    // and the output always ends with a line end.
    const QByteArray eol = existing.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    const QByteArray version = QByteArray(kVersionKey) + "=0";
    const QByteArray check = QByteArray(kCheckedKey) + (checked ? "=TRUE" : "=FALSE");

    QList<QByteArray> lines;
    for (QByteArrayView line : splitLines(existing))
        lines.append(line.toByteArray());

    // Find the section; replace its keys where they are, add the missing ones after its last entry.
    qsizetype sectionLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto section = sectionName(lines[i]);
        if (section && sameName(*section, kSection)) {
            sectionLine = i;
            break;
        }
    }
    if (sectionLine < 0) {
        // Trailing blank lines are dropped and one blank line separates the new section from
        // earlier content; an empty file gets the section as its first line.
        while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty())
            lines.append(QByteArray());
        lines.append(QByteArray("[") + kSection + "]");
        lines.append(version);
        lines.append(check);
    } else {
        bool haveVersion = false;
        bool haveCheck = false;
        qsizetype lastEntry = sectionLine;
        qsizetype i = sectionLine + 1;
        // Stops at the next section header; lines without '=' are passed over and do not move
        // lastEntry.
        for (; i < lines.size() && !sectionName(lines[i]); ++i) {
            const auto key = keyOf(lines[i]);
            if (!key)
                continue;
            lastEntry = i;
            // Only the first occurrence of each key is replaced; later duplicates stay unchanged.
            if (!haveVersion && sameName(*key, kVersionKey)) {
                lines[i] = version;
                haveVersion = true;
            } else if (!haveCheck && sameName(*key, kCheckedKey)) {
                lines[i] = check;
                haveCheck = true;
            }
        }
        // Missing keys go right after the section's last key line, before trailing blank lines:
        // "[Formstart]", "checkstart_Checked=FALSE", "" becomes "[Formstart]",
        // "checkstart_Checked=TRUE", "FormVersion=0", "".
        qsizetype at = lastEntry + 1;
        if (!haveVersion)
            lines.insert(at++, version);
        if (!haveCheck)
            lines.insert(at++, check);
    }

    QByteArray out;
    for (const QByteArray &line : lines)
        out += line + eol;
    return out;
}

bool writeCheckstart(const QString &iniPath, bool checked)
{
    // Keeps what a readable file of ours holds; anything else is replaced by a new file.
    const RegularFileRead file = readRegularFile(iniPath, kLargestSettingsFile);
    // A file that is missing, is no regular file or is over the size limit is replaced by a file
    // holding only the Formstart section.
    return writeFileAtomically(iniPath, checkstartIniText(file.ok() ? file.bytes : QByteArray(), checked));
}

} // namespace tavrin
