#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/lang/messagekeys.h"

namespace tavrin {

// The largest language file that is read: the ones we ship hold a few kilobytes, so a file of this
// size is no language file; it is refused before it is read.
inline constexpr qint64 kLargestLanguageFile = qint64(4) << 20;

// A language file read whole into memory: per window a section of replacement captions and
// hints, and the section "Misc" with the message texts.
//
// Reading rules (every language file is written for exactly these):
// - Lines end at CR LF, LF or CR and are taken as they stand, without trimming.
// - Empty lines and lines beginning with ";" are ignored.
// - A line beginning with "[" and ending with "]" starts a section named by the text between
//   the brackets. Lines before the first section are ignored.
// - Any other line is an entry: its key is the text before the first "=", its value the rest
//   of the line. A line without "=" is no entry. A blank before "=" is part of the key.
// - Section names and keys are compared without regard to case. When a section or a key
//   occurs twice, the first occurrence is the one that is found.
// - The bytes are decoded as UTF-8 when they are valid UTF-8, otherwise as Windows-1252.
//   A leading UTF-8 byte order mark is dropped.
class LanguageFile {
public:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };

    // Reads the file at path; no file (or a file that cannot be read, a path that is no regular
    // file, or a file larger than kLargestLanguageFile) gives nullptr. `tooLarge`, when given, tells
    // whether the file was refused for its size.
    static std::shared_ptr<const LanguageFile> load(const QString &path, bool *tooLarge = nullptr);
    // Parses bytes as they would be read from a language file.
    static LanguageFile fromBytes(const QByteArray &bytes);

    // The value of key in section, or def when the section or the key is absent.
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // The value, or nothing when absent (so that an empty value can be told from no entry).
    std::optional<QString> find(const QString &section, const QString &key) const;

    // The sections in file order, duplicates included, for checks over whole files.
    const std::vector<Section> &sections() const { return m_sections; }

private:
    std::vector<Section> m_sections;
    // Section and key, folded, to the value found for them: a window's translation asks for each
    // of its components.
    QHash<QString, QString> m_index;
};

// Decodes the text of a language file: UTF-8 when valid, otherwise Windows-1252.
QString decodeLanguageText(const QByteArray &bytes);

// Opens fileName in programDir (the folder of the running executable); nullptr as load() gives it.
std::shared_ptr<const LanguageFile> LoadLanguageFile(const QString &programDir, const QString &fileName,
                                                     bool *tooLarge = nullptr);

// The language codes and their files: "GE" German.ini, "EN" English.ini, "SP" Spanish.ini.
// Codes are compared exactly; any other code selects no file.
std::optional<QString> languageFileName(const QString &code);
// The three codes in the order above.
QStringList languageCodes();

// Turns a stored message value into its text: each "*|*" marker becomes CR LF, except that
// the empty pieces before the first non-empty piece vanish (so a leading run of markers gives
// a single CR LF when only the last piece follows it).
QString expandLineMarkers(const QString &value);

// The one current language file of a program. Every apply-language step replaces it; message
// texts always come from whatever file is current at that moment.
class CurrentLanguage {
public:
    const std::shared_ptr<const LanguageFile> &file() const { return m_file; }
    void replace(std::shared_ptr<const LanguageFile> file) { m_file = std::move(file); }
    void release() { m_file.reset(); }

    // For "GE", "EN" or "SP": loads that code's file from programDir and makes it current
    // (none when the file is missing or refused) and returns true. Any other code changes nothing
    // and returns false.
    bool select(const QString &code, const QString &programDir);
    // The path of the file that the last select() refused for its size; empty when it did not.
    const QString &refusedFile() const { return m_refusedFile; }

    // The message text of key in section "Misc": def when no file is current; the empty text
    // when the current file lacks the key; otherwise the value with its line markers expanded.
    // Callers pass the German text as def.
    QString GetMessageText(const QString &def, const QString &key) const;
    // The same with the key's German text as the default.
    QString GetMessageText(const MessageKey &key) const { return GetMessageText(key.german(), key.name()); }

private:
    std::shared_ptr<const LanguageFile> m_file;
    QString m_refusedFile;
};

} // namespace tavrin
