#include "common/lang/languagefile.h"

#include "common/platform/regularfile.h"

#include <QDir>
#include <QSet>
#include <QStringDecoder>

#include <array>

namespace tavrin {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five bytes Windows-1252 leaves
// undefined keep their C1 control code points, as the Windows converter does.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte <= 0x9F ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

// Calls `take` with every line of `text`, split at CR LF, LF and CR, the line ends a text file may
// carry. The lines are views into `text`; only what the reader keeps of them is copied.
template <typename Take> void forEachLine(QStringView text, Take take)
{
    const QChar *const end = text.data() + text.size();
    const QChar *start = text.data();
    for (const QChar *at = start; at != end; ++at) {
        if (*at != u'\r' && *at != u'\n')
            continue;
        take(QStringView(start, at));
        if (*at == u'\r' && at + 1 != end && at[1] == u'\n')
            ++at;
        start = at + 1;
    }
    if (start != end)
        take(QStringView(start, end));
}

// A text folded as QString's comparison without regard to case folds it, one unit at a time, so
// that two texts that compare equal that way fold to the same text.
QString folded(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        c = c.toCaseFolded();
    return result;
}

QString indexKey(const QString &section, const QString &key)
{
    return folded(section) + QChar(u'\n') + folded(key);
}

} // namespace

QString decodeLanguageText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return decodeWindows1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

LanguageFile LanguageFile::fromBytes(const QByteArray &bytes)
{
    LanguageFile file;
    Section *current = nullptr;
    const QString text = decodeLanguageText(bytes);
    forEachLine(text, [&](QStringView line) {
        if (line.isEmpty() || line.startsWith(u';'))
            return;
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            file.m_sections.push_back(Section{line.mid(1, line.size() - 2).toString(), {}});
            current = &file.m_sections.back();
            return;
        }
        if (!current)
            return;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return; // no key can name it
        current->entries.push_back(Entry{line.left(equals).toString(), line.mid(equals + 1).toString()});
    });
    // Only the first section of a name is searched, and in it the first entry of a key.
    QSet<QString> sectionsSeen;
    for (const Section &section : file.m_sections) {
        const QString name = folded(section.name);
        if (sectionsSeen.contains(name))
            continue;
        sectionsSeen.insert(name);
        for (const Entry &entry : section.entries) {
            const QString key = indexKey(section.name, entry.key);
            if (!file.m_index.contains(key))
                file.m_index.insert(key, entry.value);
        }
    }
    return file;
}

std::shared_ptr<const LanguageFile> LanguageFile::load(const QString &path, bool *tooLarge)
{
    const RegularFileRead input = readRegularFile(path, kLargestLanguageFile);
    if (tooLarge)
        *tooLarge = input.status == RegularFileRead::Status::TooLarge;
    if (!input.ok())
        return nullptr;
    return std::make_shared<const LanguageFile>(fromBytes(input.bytes));
}

std::optional<QString> LanguageFile::find(const QString &section, const QString &key) const
{
    const auto found = m_index.constFind(indexKey(section, key));
    if (found == m_index.cend())
        return std::nullopt;
    return *found;
}

QString LanguageFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return find(section, key).value_or(def);
}

std::shared_ptr<const LanguageFile> LoadLanguageFile(const QString &programDir, const QString &fileName,
                                                     bool *tooLarge)
{
    QString folder = programDir;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return LanguageFile::load(folder + u'/' + fileName, tooLarge);
}

std::optional<QString> languageFileName(const QString &code)
{
    if (code == u"GE")
        return QStringLiteral("German.ini");
    if (code == u"EN")
        return QStringLiteral("English.ini");
    if (code == u"SP")
        return QStringLiteral("Spanish.ini");
    return std::nullopt;
}

QStringList languageCodes()
{
    return {QStringLiteral("GE"), QStringLiteral("EN"), QStringLiteral("SP")};
}

QString expandLineMarkers(const QString &value)
{
    static const QString marker = QStringLiteral("*|*");
    static const QString lineBreak = QStringLiteral("\r\n");
    if (!value.contains(marker))
        return value;
    const QStringList pieces = value.split(marker);
    QString result;
    // Appended in place: a value of many markers stays linear.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (result.isEmpty()) {
            result = pieces.at(i);
        } else {
            result += lineBreak;
            result += pieces.at(i);
        }
    }
    result += lineBreak;
    result += pieces.last();
    return result;
}

bool CurrentLanguage::select(const QString &code, const QString &programDir)
{
    const std::optional<QString> fileName = languageFileName(code);
    if (!fileName)
        return false;
    bool tooLarge = false;
    replace(LoadLanguageFile(programDir, *fileName, &tooLarge));
    m_refusedFile = tooLarge ? QDir(programDir).filePath(*fileName) : QString();
    return true;
}

QString CurrentLanguage::GetMessageText(const QString &def, const QString &key) const
{
    if (!m_file)
        return def;
    return expandLineMarkers(m_file->readString(QStringLiteral("Misc"), key, QString()));
}

} // namespace tavrin
