/*
 * Holds the desk program's settings and language and reports failures. readSettings loads the two
 * settings files, then the language file, then Qt's interface language, in that order; windows
 * then call applyLanguage, and the write functions store the settings back. Failures always go to
 * standard error and, until beginShutdown, to the error box, which tests can replace. Lists of
 * what was already reported keep each box to one showing.
 */
#include "desk/window/deskapplication.h"

#include "common/lang/messagekeys.h"
#include "common/platform/regularfile.h"
#include "common/ui/accelerators.h"
#include "common/ui/formmessage.h"
#include "common/ui/translate.h"
#include "common/settings/settingsstream.h"
#include "desk/store/snapshots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QThreadPool>

#include <cstdio>

namespace tavrin {

// Until readSettings runs, both settings hold the built-in values.
DeskApplication::DeskApplication(const QString &programDir, QObject *parent)
    : QObject(parent), Editdefaultdesk(QString::fromLatin1(kBuiltInDefaultDesk)),
      Editlan(QString::fromLatin1(kBuiltInLanguage)), m_programDir(programDir)
{
}

DeskApplication::~DeskApplication()
{
    // A snapshot being written is finished: its file is whole and renamed, or not there at all.
    if (m_snapshotWriter)
        m_snapshotWriter->waitForDone();
}

bool DeskApplication::applyLanguage(QWidget *window)
{
    // Switched first, so that Qt's texts and the locale already follow Editlan when the window's
    // texts are applied.
    selectInterfaceLanguage();
    const bool applied = ApplyLanguage(window, Editlan, m_programDir, m_language);
    // The captions came back from the file without their letters. A window that shows gets them
    // again at once: no showing follows, and the interface language may not have changed.
    if (applied && window->isVisible())
        assignAccelerators(window);
    // A refused file leaves the built-in (German) texts, in which the refusal is told, once.
    const QString refused = m_language.refusedFile();
    // A path already told is skipped. One told while the program ends is marked too, so it never
    // reaches the box later.
    if (!refused.isEmpty() && !m_reportedRefusals.contains(refused)) {
        m_reportedRefusals << refused;
        const QString text = m_language.GetMessageText(msg::msslangsize) + QLatin1Char('\n') + refused;
        std::fprintf(stderr, "tavrindesktop: %s\n", qPrintable(text));
        if (!m_ending)
            showError(text);
    }
    return applied;
}

void DeskApplication::selectInterfaceLanguage()
{
    if (m_interfaceLanguage.use(Editlan))
        Q_EMIT interfaceLanguageChanged();
}

void DeskApplication::ShowMessageWindow(const QString &text)
{
    if (!m_formmessage)
        m_formmessage = std::make_unique<Formmessage>();
    m_formmessage->ShowMessageWindow(text);
}

QString DeskApplication::programFile(const QString &name) const
{
    return QDir(m_programDir).filePath(name);
}

QString DeskApplication::dataFolder() const
{
    return programFile(QStringLiteral("data"));
}

void DeskApplication::readSettings()
{
    bool tooLarge = false;
    const QString deskPath = programFile(QString::fromLatin1(kDefaultDeskFileName));
    if (const auto desk = readSettingsStream(deskPath, &tooLarge))
        Editdefaultdesk = *desk;
    if (tooLarge)
        reportOversizedSettingsFile(deskPath);
    // Cleared between the two reads so that an oversized desk file is not reported a second time
    // against the language file.
    tooLarge = false;
    const QString languagePath = programFile(QString::fromLatin1(kLanguageFileName));
    const QFileInfo languageFile(languagePath);
    // A dangling symbolic link counts as present: exists() follows the link and is false, but
    // isSymLink() is true, so the file is read and the environment's code is not taken.
    if (!languageFile.exists() && !languageFile.isSymLink())
        Editlan = languageCodeForEnvironment();
    else if (const auto language = readSettingsStream(languagePath, &tooLarge))
        Editlan = *language;
    if (tooLarge)
        reportOversizedSettingsFile(languagePath);
    // Every text shown from here on, the error boxes of the start-up included, is in the chosen
    // language; the windows take it when they apply it.
    m_language.select(Editlan, m_programDir);
    selectInterfaceLanguage();
}

// The limit is printed in whole KB, rounded down by the integer division.
void DeskApplication::reportOversizedSettingsFile(const QString &path) const
{
    // Read before any window or language file: told on standard error only.
    std::fprintf(stderr,
                 "tavrindesktop: The settings file %s is larger than %lld KB and is not read; the built-in "
                 "value stays.\n",
                 qPrintable(path), static_cast<long long>(kLargestSettingsFile / 1024));
}

QString DeskApplication::startupMessageText(const MessageKey &key)
{
    readSettings();
    const QString text = m_language.GetMessageText(key);
    return text.isEmpty() ? key.german() : text;
}

bool DeskApplication::writeDefaultDeskSetting() const
{
    const QString path = programFile(QString::fromLatin1(kDefaultDeskFileName));
    if (writeSettingsStream(path, SettingsEdit::DefaultDesk, Editdefaultdesk))
        return true;
    reportSettingsWriteFailure(path);
    return false;
}

bool DeskApplication::updateDefaultDeskSetting() const
{
    const QString path = programFile(QString::fromLatin1(kDefaultDeskFileName));
    const QByteArray bytes = settingsStreamBytes(SettingsEdit::DefaultDesk, Editdefaultdesk);
    // Only an exact byte-for-byte match skips the write; a file that cannot be read counts as
    // different and is written.
    const RegularFileRead file = readRegularFile(path, bytes.size());
    if (file.ok() && file.bytes == bytes)
        return true;
    return writeDefaultDeskSetting();
}

bool DeskApplication::writeLanguageSetting() const
{
    const QString path = programFile(QString::fromLatin1(kLanguageFileName));
    if (writeSettingsStream(path, SettingsEdit::Language, Editlan))
        return true;
    reportSettingsWriteFailure(path);
    return false;
}

void DeskApplication::reportSettingsWriteFailure(const QString &path) const
{
    const QFileInfo info(path);
    // The reason is chosen in this order: a folder at the path, a parent folder that cannot be
    // written, an existing read-only file, else the general failure. Example: a read-only file in
    // a writable folder gives msssetro.
    const MessageKey *reason = &msg::msssetfail;
    if (info.isDir())
        reason = &msg::msssetisdir;
    else if (!QFileInfo(info.absolutePath()).isWritable())
        reason = &msg::msssetdir;
    else if (info.exists() && !info.isWritable())
        reason = &msg::msssetro;
    const QString text = Message(msg::msssetfile, {path, Message(*reason)}).text(m_language);
    std::fprintf(stderr, "tavrindesktop: %s\n", qPrintable(text));
    // The key joins the path and the reason, so the same file failing for another reason is shown
    // again.
    const QString cause = path + QLatin1Char('\n') + reason->name();
    if (m_ending || m_reportedWriteFailures.contains(cause))
        return;
    m_reportedWriteFailures << cause;
    showError(text);
}

void DeskApplication::showError(const Error &error) const
{
    showError(error.text(m_language));
}

void DeskApplication::showError(const QString &text) const
{
    // A box set with setErrorBox takes the text in place of the message box.
    if (m_errorBox) {
        m_errorBox(text);
        return;
    }
    // Above the program's other windows, as the message window is.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tavrin Desktop"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

QString DeskApplication::interfaceLocale() const
{
    // The comparison is case-sensitive: "en", "GE" or an empty code all give "de".
    if (Editlan == u"EN")
        return QStringLiteral("en");
    if (Editlan == u"SP")
        return QStringLiteral("es");
    return QStringLiteral("de");
}

} // namespace tavrin
