#pragma once

#include <QStringList>

class QTextStream;

namespace tavrin {

// The updpack command line (arguments without the program name). Writes results to `out` and
// messages and progress to `err`; returns the exit status: 0 done, 1 failed, 2 wrong usage.
// `interactive` asks for a live progress line (when the messages go to a terminal).
int RunUpdpack(const QStringList &arguments, QTextStream &out, QTextStream &err, bool interactive);

} // namespace tavrin
