// Child process of the settings kill test: rewrites the three settings files in an endless loop
// until it is killed. The texts change length on every round, so a torn file would show.
//
// Usage: settings_kill_writer <folder>

#include "common/settings/formstorage.h"
#include "common/settings/settingsstream.h"

#include <QDir>

#include <cstdio>

using namespace tavrin;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_kill_writer <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("ready\n");
    for (unsigned long round = 0;; ++round) {
        const QString name = QStringLiteral("desk") + QString(int(round % 25), QLatin1Char('x'));
        const QString language = QString::fromLatin1(round % 3 == 0 ? "GE" : round % 3 == 1 ? "EN" : "SP");
        if (!writeSettingsStream(folder.filePath(kDefaultDeskFileName), SettingsEdit::DefaultDesk, name) ||
            !writeSettingsStream(folder.filePath(kLanguageFileName), SettingsEdit::Language, language) ||
            !writeCheckstart(folder.filePath(kFormStartFileName), round % 2 == 0))
            return 1;
    }
}
