/*
 * Reads and writes the desk's single all-monitors flag in its own INI file in the program folder.
 * parseAllScreens scans the text, and readAllScreensSetting falls back to true on any read
 * failure. writeAllScreensSetting replaces the whole file atomically with one section and one key.
 */
#include "desk/window/screenssetting.h"

#include "common/platform/regularfile.h"
#include "common/settings/atomicfile.h"
#include "common/settings/settingsstream.h"

#include <QDir>

namespace tavrin {

namespace {

constexpr char kSection[] = "formstart";
constexpr char kKey[] = "checkscreens_checked";

QString settingPath(const QString &programDir)
{
    return QDir(programDir).filePath(QLatin1String(kScreensSettingFileName));
}

} // namespace

bool parseAllScreens(QByteArrayView iniText, bool fallback)
{
    bool inSection = false;
    // Each line is trimmed and lowered, so the CR of CRLF endings, surrounding spaces and letter
    // case do not matter; section and key are compared in lower case.
    for (QByteArrayView line : QByteArray(iniText.data(), iniText.size()).split('\n')) {
        const QByteArray text = line.trimmed().toByteArray().toLower();
        if (text.startsWith('[') && text.endsWith(']')) {
            inSection = text.mid(1, text.size() - 2).trimmed() == kSection;
            continue;
        }
        const qsizetype equals = text.indexOf('=');
        // The first key line inside the section decides: a value other than the six words gives
        // `fallback` without looking at later lines.
        if (!inSection || equals < 0 || text.left(equals).trimmed() != kKey)
            continue;
        const QByteArray value = text.mid(equals + 1).trimmed();
        if (value == "true" || value == "yes" || value == "y")
            return true;
        if (value == "false" || value == "no" || value == "n")
            return false;
        return fallback;
    }
    return fallback;
}

bool readAllScreensSetting(const QString &programDir)
{
    const RegularFileRead file = readRegularFile(settingPath(programDir), kLargestSettingsFile);
    return file.ok() ? parseAllScreens(file.bytes, true) : true;
}

bool writeAllScreensSetting(const QString &programDir, bool allScreens)
{
    // Written with the mixed-case names and TRUE or FALSE; parseAllScreens reads them back
    // whatever the case.
    const QByteArray text = QByteArray("[Formstart]\ncheckscreens_Checked=") + (allScreens ? "TRUE" : "FALSE") + "\n";
    return writeFileAtomically(settingPath(programDir), text);
}

} // namespace tavrin
