#include "desk/window/deskapplication.h"

#include "common/lang/formmessage.h"
#include "common/lang/translate.h"
#include "common/settings/settingsstream.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace tavrin {

DeskApplication::DeskApplication(const QString &programDir, QObject *parent)
    : QObject(parent), Editdefaultdesk(QString::fromLatin1(kBuiltInDefaultDesk)),
      Editlan(QString::fromLatin1(kBuiltInLanguage)), programDir_(programDir)
{
}

DeskApplication::~DeskApplication() = default;

bool DeskApplication::applyLanguage(QWidget *window)
{
    return ApplyLanguage(window, Editlan, programDir_, language_);
}

void DeskApplication::createMessageWindow()
{
    if (!formmessage_)
        formmessage_ = std::make_unique<Formmessage>();
}

void DeskApplication::ShowMessageWindow(const QString &text)
{
    createMessageWindow();
    formmessage_->ShowMessageWindow(text);
}

QString DeskApplication::programFile(const QString &name) const
{
    return QDir(programDir_).filePath(name);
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

void DeskApplication::writeLanguageSetting() const
{
    writeSettingsStream(programFile(QString::fromLatin1(kLanguageFileName)), SettingsEdit::Language, Editlan);
}

void DeskApplication::showError(const QString &text) const
{
    if (errorBox_) {
        errorBox_(text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Tavrin Desktop"), text);
}

} // namespace tavrin
