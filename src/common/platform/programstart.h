#pragma once

#include <QString>

namespace tavrin {

// Starts the executable at programPath as a detached process with no arguments, in the given
// working folder. The path is used as it stands: no shell sees it, so blanks or shell
// characters in it cannot turn it into another command. Returns whether the process started.
bool startDetachedProgram(const QString &programPath, const QString &workingFolder);

} // namespace tavrin
