#include "common/lang/interfacelanguage.h"
#include "common/lang/languagefile.h"
#include "common/platform/registrystore.h"
#include "common/platform/sessionplatform.h"
#include "common/platform/x11windows.h"
#include "common/settings/settingsstream.h"
#include "common/ui/accelerators.h"
#include "common/ui/controlnames.h"
#include "common/ui/fonts.h"
#include "updater/batch/batchrunner.h"
#include "updater/windows/batchwindows.h"
#include "updater/batch/downloader.h"
#include "updater/batch/packagesignature.h"
#include "updater/windows/progressdlg.h"
#include "updater/batch/serversettings.h"
#include "updater/windows/updateform.h"
#include "updater/windows/updlogform.h"
#include "updater/windows/waitmessage.h"
#include "updater/batch/batchtexts.h"
#include "updater/engine/applyupd.h"
#include "updater/engine/folderlock.h"

#include <QApplication>

#include <cstdio>

using namespace tavrin;

int main(int argc, char *argv[])
{
    // In a Wayland session the updater runs through XWayland where it can; see sessionplatform.h.
    const PlatformChoice platform = choosePlatform(SessionEnvironment::current());
    const QString platformNote = applyPlatformChoice(platform, QStringLiteral("update"));
    if (!platformNote.isEmpty())
        std::fprintf(stderr, "%s\n", platformNote.toLocal8Bit().constData());
    if (!canStart(platform))
        return 1;
    QApplication app(argc, argv);
    // No display name: Qt would append it to every title bar, and the titles are the captions.
    QApplication::setApplicationName(QStringLiteral("update"));
    installFontSubstitutions();
    AcceleratorKeeper accelerators;
    app.installEventFilter(&accelerators);
    ControlNameKeeper controlNames;
    app.installEventFilter(&controlNames);
    const QString programDir = QApplication::applicationDirPath();
    // Qt's own texts (the buttons of message boxes), the batch run's messages and the log speak
    // the desk program's language from the start; the assistant's window is translated when it
    // shows.
    const QString languageCode = readSettingsStream(programDir + QStringLiteral("/tavrinlan.dat"))
                                     .value_or(languageCodeForEnvironment());
    InterfaceLanguage interfaceLanguage;
    interfaceLanguage.use(languageCode);
    CurrentLanguage language;
    language.select(languageCode, programDir);
    const QStringList parameters = QApplication::arguments().mid(1);

    UpdaterState state;
    UpdateLog log(&language);
    Progress progress;
    UpdateEngine engine(state, log, progress);
    Downloader downloader;
    const ServerSettings server = ServerSettings::read(programDir);

    UpdateForm form({state, engine, log, downloader, language, server, programDir, &showErrorMessageBox},
                    parameters.value(0));
    UpdLogForm logForm(log, programDir);
    ProgressDlg progressDlg;
    progress.setView(&progressDlg);
    WaitMessage waitMessage;

    BatchWindows batchWindows(progressDlg, logForm, waitMessage, &showErrorMessageBox);
    RegistryStore registry(RegistryStore::defaultFilePath());
    BatchRunner runner(state, engine, log, registry, batchWindows, &listTopLevelWindows);

    engine.setBusyHandler([&form](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        form.setApplying(busy);
    });
    engine.setFinishedHandler([&](const QString &updPath) {
        if (state.batchMode)
            runner.SaveLogFiles(updPath);
        else
            form.showNextPage();
    });

    // With a public key beside the updater every package must carry the maker's signature, in
    // batch mode as in the assistant.
    if (!server.publicKey.isEmpty()) {
        engine.setPackageCheck([key = server.publicKey](const QString &updPath, QIODevice &package) {
            return checkPackageSignature(package, updPath, key);
        });
    }
    if (runner.RunFromCommandLine(parameters))
        return runner.exitCode();

    // The assistant holds its folder for as long as it runs; a package an earlier run left
    // half-applied is put right first.
    TargetFolderLock lock;
    if (!lock.acquire(state.openTarget().fd(), BatchRunner::kLockWait)) {
        showErrorMessageBox(log.tell(batchtexts::targetFolderBusy(state.targetFolder)));
        return 1;
    }
    try {
        engine.RepairInterruptedPackage();
    } catch (const JournalError &failure) {
        showErrorMessageBox(log.tell(batchtexts::journalRefused(failure.message())));
        return 1;
    }

    form.show();
    return QApplication::exec();
}
