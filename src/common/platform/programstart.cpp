/*
 * Starts a program detached through QProcess, in the given working folder, with standard input
 * taken from the null device.
 */
#include "common/platform/programstart.h"

#include <QProcess>

namespace tavrin {

bool startDetachedProgram(const QString &programPath, const QString &workingFolder)
{
    QProcess process;
    process.setProgram(programPath);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace tavrin
