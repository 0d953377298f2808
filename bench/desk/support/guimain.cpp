/*
 * Runs the registered benchmarks inside a QApplication; the offscreen platform is set before that
 * object exists, because Qt reads the variable when it is constructed.
 */
#include "guimain.h"

#include "common/desktop/associatedicon.h"
#include "common/ui/fonts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace tavrin::bench {

int runGuiBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    installFontSubstitutions();
    QApplication application(argc, argv);
    ensureIconTheme();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tavrin::bench
