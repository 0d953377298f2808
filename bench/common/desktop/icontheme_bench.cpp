// The icon lookups of a desk: the six different lookups of the window benchmark's desk (a text,
// a picture, a table and a web document, a folder, a program), the file found by our theme lookup
// and its 32 px picture, beside Qt's theme loader (QIcon::fromTheme) and its 32 px picture. The
// start-up pays the cold figures: the theme's index files and caches read for the first time.

#include "common/desktop/associatedicon.h"
#include "common/desktop/icontheme.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>

#include <vector>

using namespace tavrin;

namespace {

// The name lists of the six lookups, made once from real files.
const std::vector<QStringList> &deskLookups()
{
    static QTemporaryDir dir;
    static const std::vector<QStringList> lookups = [] {
        std::vector<QStringList> result;
        for (const char *name : {"letter.txt", "photo.jpg", "sheet.csv", "page.html", "program"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(QByteArrayView(name) == "program" ? "#!/bin/sh\n" : "x");
            file.close();
            if (QByteArrayView(name) == "program")
                file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
            result.push_back(associatedIconLookup(path, QFileInfo(path)).themeNames);
        }
        result.push_back(associatedIconLookup(dir.path(), QFileInfo(dir.path())).themeNames);
        return result;
    }();
    return lookups;
}

QIcon qtThemeIcon(const QStringList &names)
{
    for (const QString &name : names) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    return {};
}

void BM_OursLookupCold(benchmark::State &state)
{
    const auto &lookups = deskLookups();
    for (auto _ : state) {
        const IconTheme theme(currentIconThemeSettings());
        for (const QStringList &names : lookups)
            benchmark::DoNotOptimize(theme.iconPath(names, 32));
    }
}
BENCHMARK(BM_OursLookupCold)->Unit(benchmark::kMicrosecond);

void BM_OursLookupWarm(benchmark::State &state)
{
    const auto &lookups = deskLookups();
    const IconTheme theme(currentIconThemeSettings());
    for (auto _ : state)
        for (const QStringList &names : lookups)
            benchmark::DoNotOptimize(theme.iconPath(names, 32));
}
BENCHMARK(BM_OursLookupWarm)->Unit(benchmark::kMicrosecond);

void BM_OursPixmapCold(benchmark::State &state)
{
    const auto &lookups = deskLookups();
    for (auto _ : state) {
        QPixmapCache::clear();
        const IconTheme theme(currentIconThemeSettings());
        for (const QStringList &names : lookups)
            benchmark::DoNotOptimize(QIcon(theme.iconPath(names, 32)).pixmap(32).cacheKey());
    }
}
BENCHMARK(BM_OursPixmapCold)->Unit(benchmark::kMicrosecond);

// Qt keeps its theme data for the process; setting the search paths again makes it read them anew.
void BM_QtPixmapCold(benchmark::State &state)
{
    const auto &lookups = deskLookups();
    const QStringList paths = QIcon::themeSearchPaths();
    for (auto _ : state) {
        QPixmapCache::clear();
        QIcon::setThemeSearchPaths(paths);
        for (const QStringList &names : lookups)
            benchmark::DoNotOptimize(qtThemeIcon(names).pixmap(32).cacheKey());
    }
}
BENCHMARK(BM_QtPixmapCold)->Unit(benchmark::kMicrosecond);

void BM_QtLookupWarm(benchmark::State &state)
{
    const auto &lookups = deskLookups();
    for (const QStringList &names : lookups)
        qtThemeIcon(names);
    for (auto _ : state)
        for (const QStringList &names : lookups)
            benchmark::DoNotOptimize(qtThemeIcon(names).isNull());
}
BENCHMARK(BM_QtLookupWarm)->Unit(benchmark::kMicrosecond);

// One cold run of each way, for counting instructions in a fresh process:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*deskIconsOnce*' icontheme_bench
//   --once=ours
// (or --once=qt); the name lists are made before, outside the count. Each also prints how much
// more heap is in use after the six lookups than before them, pictures not yet made.
void printHeapGrowth(const char *way, std::size_t before)
{
    std::fprintf(stderr, "%s: heap in use after the lookups grew by %zu bytes\n", way,
                 mallinfo2().uordblks - before);
}

[[gnu::noinline]] qint64 deskIconsOnceOurs(const std::vector<QStringList> &lookups)
{
    const std::size_t before = mallinfo2().uordblks;
    const IconTheme theme(currentIconThemeSettings());
    QStringList files;
    for (const QStringList &names : lookups)
        files << theme.iconPath(names, 32);
    printHeapGrowth("ours", before);
    qint64 keys = 0;
    for (const QString &file : files)
        keys += QIcon(file).pixmap(32).cacheKey();
    return keys;
}

[[gnu::noinline]] qint64 deskIconsOnceQt(const std::vector<QStringList> &lookups)
{
    const std::size_t before = mallinfo2().uordblks;
    std::vector<QIcon> icons;
    for (const QStringList &names : lookups)
        icons.push_back(qtThemeIcon(names));
    printHeapGrowth("Qt's", before);
    qint64 keys = 0;
    for (const QIcon &icon : icons)
        keys += icon.pixmap(32).cacheKey();
    return keys;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ensureIconTheme();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--once=ours")))
        return deskIconsOnceOurs(deskLookups()) == 0;
    if (arguments.contains(QLatin1String("--once=qt")))
        return deskIconsOnceQt(deskLookups()) == 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
