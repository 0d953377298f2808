#include "desk/window/deskapplication.h"

#include "common/ui/formmessage.h"
#include "common/ui/translate.h"
#include "common/settings/settingsstream.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

namespace tavrin {

DeskApplication::DeskApplication(const QString &programDir, QObject *parent)
    : QObject(parent), Editdefaultdesk(QString::fromLatin1(kBuiltInDefaultDesk)),
      Editlan(QString::fromLatin1(kBuiltInLanguage)), m_programDir(programDir)
{
}

DeskApplication::~DeskApplication() = default;

bool DeskApplication::applyLanguage(QWidget *window)
{
    return ApplyLanguage(window, Editlan, m_programDir, m_language);
}

void DeskApplication::createMessageWindow()
{
    if (!m_formmessage)
        m_formmessage = std::make_unique<Formmessage>();
}

void DeskApplication::ShowMessageWindow(const QString &text)
{
    createMessageWindow();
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
    if (const auto language = readSettingsStream(programFile(QString::fromLatin1(kLanguageFileName))))
        Editlan = *language;
}

void DeskApplication::writeDefaultDeskSetting() const
{
    writeSettingsStream(programFile(QString::fromLatin1(kDefaultDeskFileName)), SettingsEdit::DefaultDesk,
                        Editdefaultdesk);
}

void DeskApplication::updateDefaultDeskSetting() const
{
    const QString path = programFile(QString::fromLatin1(kDefaultDeskFileName));
    const QByteArray bytes = settingsStreamBytes(SettingsEdit::DefaultDesk, Editdefaultdesk);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() == bytes.size() && file.read(bytes.size() + 1) == bytes)
        return;
    file.close();
    writeSettingsStream(path, SettingsEdit::DefaultDesk, Editdefaultdesk);
}

void DeskApplication::writeLanguageSetting() const
{
    writeSettingsStream(programFile(QString::fromLatin1(kLanguageFileName)), SettingsEdit::Language, Editlan);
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
