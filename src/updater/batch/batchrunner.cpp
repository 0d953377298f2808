#include "updater/batch/batchrunner.h"

#include "common/platform/programstart.h"
#include "common/platform/registrystore.h"
#include "updater/batch/batchtexts.h"
#include "updater/batch/updchain.h"
#include "updater/engine/applyupd.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace tavrin {
namespace {

namespace texts = batchtexts;

const QString kChainMark = QStringLiteral("???");
const QString kNoRegistry = QStringLiteral("@");
constexpr int kLastChainNumber = 999;

bool isThreeDigitNumber(const QString &value)
{
    return value.size() == 3 && std::all_of(value.begin(), value.end(), [](QChar c) {
               return c >= QLatin1Char('0') && c <= QLatin1Char('9');
           });
}

QString chainName(const QString &prefix, int number)
{
    return prefix + ZeroPad3(QString::number(number)) + QStringLiteral(".upd");
}

} // namespace

// What the parameters ask for, once they passed the checks.
struct BatchRunner::Plan {
    QString updFolder; // folder part of parameter 1 with its "/", or empty
    QString fileName;  // file name of parameter 1: the package, or the mask of a chain
    bool chain = false;
    QString registryPath;
    QString prefix;      // chain: file name up to the first "???"
    int number = 1;      // chain: number of the package to apply first
    QString nameToApply; // as found in the Upd folder
    QString program;
};

BatchRunner::BatchRunner(UpdaterState &state, UpdateEngine &engine, UpdateLog &log, RegistryStore &registry,
                         BatchUi &ui, WindowLister windowLister, std::chrono::milliseconds waitTick,
                         std::chrono::milliseconds lockWait)
    : m_state(state), m_engine(engine), m_log(log), m_registry(registry), m_ui(ui),
      m_windowLister(std::move(windowLister)), m_waitTick(waitTick), m_lockWait(lockWait)
{
}

bool BatchRunner::RunFromCommandLine(const QStringList &parameters)
{
    if (parameters.size() < 2)
        return false;
    m_state.batchMode = true;
    Plan plan;
    // The folder is locked and a package an earlier run left half-applied put right before
    // anything else is decided: a chain killed after its last package has nothing newer to
    // apply, and its journal and set-aside files still go.
    if (!validatePackageAndTarget(parameters, plan)) {
        validate(parameters, plan); // every other fault of the parameters is shown as well
    } else if (lockAndRepair(plan) && validate(parameters, plan) && waitForCaller(parameters)) {
        m_ui.setProgressCaption(QStringLiteral("Updating files in: ") + m_state.targetFolder);
        try {
            bool startAllowed = true;
            if (plan.chain)
                startAllowed = applyChain(plan);
            else
                applySingle(plan);
            if (startAllowed) {
                m_ui.hideLog();
                if (!plan.program.isEmpty())
                    startProgram(plan.program);
            }
        } catch (const std::exception &failure) {
            showError(messageOf(failure));
            m_exitCode = 1;
        }
    }
    if (m_state.decoderFailed)
        m_exitCode = 1;
    return true;
}

bool BatchRunner::validatePackageAndTarget(const QStringList &parameters, Plan &plan)
{
    bool valid = true;
    const QString &updParameter = parameters[0];
    if (QFileInfo(updParameter).suffix().compare(QStringLiteral("upd"), Qt::CaseInsensitive) != 0) {
        showError(texts::notAnUpdFile(updParameter));
        valid = false;
    } else {
        const qsizetype slash = updParameter.lastIndexOf(QLatin1Char('/'));
        plan.updFolder = updParameter.left(slash + 1);
        plan.fileName = updParameter.mid(slash + 1);
    }
    // An empty parameter would be the root folder: never a folder meant for a package.
    QString target = parameters[1];
    if (target.isEmpty()) {
        showError(texts::targetFolderNotGiven());
        return false;
    }
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    if (!QFileInfo(target).isDir()) {
        showError(texts::targetFolderMissing(target));
        return false;
    }
    m_state.setTargetFolder(target);
    return valid;
}

bool BatchRunner::validate(const QStringList &parameters, Plan &plan)
{
    bool valid = true;
    plan.chain = plan.fileName.contains(kChainMark);
    if (!plan.chain) {
        plan.nameToApply = plan.fileName;
        plan.program = parameters.value(2);
    } else {
        plan.registryPath = parameters.value(2);
        plan.program = parameters.value(3);
        const QString stored =
            plan.registryPath == kNoRegistry ? QString() : m_registry.readString(plan.registryPath);
        if (!stored.isEmpty() && !isThreeDigitNumber(stored)) {
            showError(texts::noThreeDigitNumber(stored));
            valid = false;
        } else {
            plan.prefix = plan.fileName.left(plan.fileName.indexOf(kChainMark));
            plan.number = stored.isEmpty() ? 1 : stored.toInt() + 1;
            const QString wanted = chainName(plan.prefix, plan.number);
            const std::optional<QString> found = findFileIgnoringCase(plan.updFolder, wanted);
            if (!found || plan.number > kLastChainNumber) {
                showError(plan.number == 1 ? texts::firstFileMissing(plan.updFolder + wanted)
                                           : texts::noNewerUpdFile(plan.updFolder + plan.prefix + stored +
                                                                   QStringLiteral(".Upd")));
                valid = false;
            } else {
                plan.nameToApply = *found;
            }
        }
    }

    if (!plan.program.isEmpty() && !QFileInfo(plan.program).isFile()) {
        showError(texts::programMissing(plan.program));
        valid = false;
    }
    return valid;
}

// The target folder is held for the whole run; a package an earlier run left half-applied is
// put right before anything else happens.
bool BatchRunner::lockAndRepair(const Plan &plan)
{
    if (!m_lock.acquire(m_state.openTarget().fd(), m_lockWait)) {
        refuseRun(texts::targetFolderBusy(m_state.targetFolder), plan.fileName);
        return false;
    }
    try {
        m_engine.RepairInterruptedPackage();
    } catch (const JournalError &failure) {
        refuseRun(texts::journalRefused(failure.message()), plan.fileName);
        return false;
    }
    return true;
}

void BatchRunner::refuseRun(const Message &message, const QString &packageName)
{
    m_exitCode = 1;
    m_state.errorFlag = true;
    showError(message);
    const QString told = m_log.tell(message);
    std::fprintf(stderr, "%s\n", qPrintable(told));
    m_log.clear();
    for (const QString &line : told.split(QLatin1Char('\n')))
        m_log.add(line.trimmed());
    writeLogFile(packageName); // the message box has told it already
}

bool BatchRunner::waitForCaller(const QStringList &parameters)
{
    const QString window = parameters.value(4);
    if (window.isEmpty())
        return true;
    CallerWindow caller;
    caller.byHandle = parameters.value(5).toLower() == QLatin1String("handle");
    if (caller.byHandle) {
        bool isNumber = false;
        caller.handle = window.toUInt(&isNumber, 10);
        if (!isNumber) {
            showError(texts::notAnInteger(window));
            m_exitCode = 1;
            return false;
        }
    } else {
        caller.className = window;
    }
    CallerWaiter waiter(caller, m_windowLister, m_waitTick);
    m_ui.showWaitWindow(waiter);
    const bool callerGone = waiter.wait();
    m_ui.closeWaitWindow();
    if (!callerGone)
        showError(texts::callerNotClosed());
    return callerGone;
}

void BatchRunner::applySingle(const Plan &plan)
{
    m_engine.ApplyUpdFile(plan.updFolder + plan.nameToApply);
}

bool BatchRunner::applyChain(const Plan &plan)
{
    QStringList found;
    FindUpdFiles(plan.updFolder, plan.fileName, found, false);
    if (found.isEmpty()) {
        showError(texts::noFilesMatchMask(plan.updFolder + plan.fileName));
        return false;
    }
    sortIgnoringCase(found);
    QString expected = plan.updFolder + plan.nameToApply;
    const auto first = std::find_if(found.cbegin(), found.cend(), [&](const QString &path) {
        return path.compare(expected, Qt::CaseInsensitive) == 0;
    });
    if (first == found.cend()) {
        showError(texts::notInList(expected));
        return false;
    }
    int number = plan.number;
    for (auto entry = first; entry != found.cend(); ++entry) {
        if (entry->toUpper() != expected.toUpper()) {
            showError(texts::missingFileInRow(expected));
            return false;
        }
        // The number is stored once the package stands and before its journal goes, so that a
        // kill in between never has the chain apply the package a second time.
        bool stored = true;
        if (plan.registryPath != kNoRegistry) {
            m_engine.setCommittedHandler([&](const QString &) {
                if (!m_state.errorFlag)
                    stored = m_registry.writeString(plan.registryPath, ZeroPad3(QString::number(number)));
            });
        }
        try {
            m_engine.ApplyUpdFile(*entry);
        } catch (...) {
            m_engine.setCommittedHandler({});
            throw;
        }
        m_engine.setCommittedHandler({});
        if (m_state.errorFlag)
            return false;
        if (!stored) {
            showError(texts::cannotStoreNumber(plan.registryPath));
            return false;
        }
        ++number;
        if (number > kLastChainNumber && std::next(entry) != found.cend()) {
            showError(texts::chainPastNineHundredNinetyNine());
            return false;
        }
        expected = plan.updFolder + chainName(plan.prefix, number);
    }
    return true;
}

void BatchRunner::SaveLogFiles(const QString &updPath)
{
    writeLogFile(updPath);
    if (m_state.errorFlag)
        m_ui.showLogModal(QStringLiteral("Error in Update !"));
}

void BatchRunner::writeLogFile(const QString &updPath)
{
    const QString name = QFileInfo(updPath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = m_state.targetFolder + (dot < 0 ? name : name.left(dot));
    const QString path = base + (m_state.errorFlag ? QStringLiteral(".err") : QStringLiteral(".log"));
    QString reason;
    // Beside the package's other steps, through the target folder's descriptor.
    const TargetFolder &folder = m_state.openTarget();
    const bool saved = folder.isOpen() ? m_log.saveToFile(folder.fd(), path, &reason) : m_log.saveToFile(path, &reason);
    if (!saved) {
        // Without a log the outcome would be lost: it goes to standard error with the reason
        // (a full disk, say), and the run counts as failed.
        std::fprintf(stderr, "%s\n%s\n%s\n", qPrintable(m_log.tell(texts::cannotWriteLog(path))),
                     qPrintable(reason), qPrintable(m_log.text()));
        m_exitCode = 1;
        showError(texts::cannotWriteLog(path));
    }
}

void BatchRunner::showError(const Message &message)
{
    m_ui.showError(m_log.tell(message));
}

void BatchRunner::startProgram(const QString &program)
{
    const QFileInfo info(program);
    const QString executable = info.absoluteFilePath();
    if (!QDir::setCurrent(info.absolutePath())) {
        showError(texts::cannotChangeFolder(info.absolutePath()));
        return;
    }
    RunProgram(executable);
}

bool BatchRunner::RunProgram(const QString &program)
{
    return startDetachedProgram(program, QDir::currentPath());
}

} // namespace tavrin
