#include "desk/window/deskapplication.h"

#include "common/ui/formmessage.h"
#include "common/ui/translate.h"
#include "common/settings/settingsstream.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

namespace tavrin {

DeskApplication::DeskApplication(const QString &programDir, QObject *parent)
    : QObject(parent), Editdefaultdesk(QString::fromLatin1(kBuiltInDefaultDesk)),
      Editlan(QString::fromLatin1(kBuiltInLanguage)), m_programDir(programDir)
{
}

DeskApplication::~DeskApplication() = default;

bool DeskApplication::applyLanguage(QWidget *window)
{
    selectInterfaceLanguage();
    return ApplyLanguage(window, Editlan, m_programDir, m_language);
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
    if (const auto desk = readSettingsStream(programFile(QString::fromLatin1(kDefaultDeskFileName))))
        Editdefaultdesk = *desk;
    const QString languagePath = programFile(QString::fromLatin1(kLanguageFileName));
    const QFileInfo languageFile(languagePath);
    if (!languageFile.exists() && !languageFile.isSymLink())
        Editlan = languageCodeForEnvironment();
    else if (const auto language = readSettingsStream(languagePath))
        Editlan = *language;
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
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() == bytes.size() && file.read(bytes.size() + 1) == bytes)
        return true;
    file.close();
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
    const MessageKey *reason = &msg::msssetfail;
    if (info.isDir())
        reason = &msg::msssetisdir;
    else if (!QFileInfo(info.absolutePath()).isWritable())
        reason = &msg::msssetdir;
    else if (info.exists() && !info.isWritable())
        reason = &msg::msssetro;
    const QString text = Message(msg::msssetfile, {path, Message(*reason)}).text(m_language);
    std::fprintf(stderr, "tavrindesktop: %s\n", qPrintable(text));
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
    if (m_errorBox) {
        m_errorBox(text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Tavrin Desktop"), text);
}

} // namespace tavrin
