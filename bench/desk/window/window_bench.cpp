// The desk window: drawing a desk with 48 shown shortcuts, and start-up to the first painted frame,
// each beside the same figure for an empty Qt Widgets window (the floor Qt itself sets).

#include "benchdesks.h"
#include "guimain.h"

#include "desk/store/desktable.h"
#include "desk/window/deskapplication.h"
#include "desk/window/deskmenus.h"
#include "desk/window/formmain.h"
#include "desk/window/splashform.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tavrin;

namespace {

// A program folder with four full desks (see addFullDesk) and a background picture stretched over
// the window; "Spiele" has a picture of its own, so that a switch to it draws another picture.
const QString &programFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QStringList files = bench::writeTargetFiles(dir.path());
        bench::writeBackground(dir.filePath(QStringLiteral("back.jpg")), Qt::darkCyan);
        bench::writeBackground(dir.filePath(QStringLiteral("back2.jpg")), Qt::darkBlue);
        DeskTable table;
        table.open(dir.filePath(QStringLiteral("data")));
        for (const QString &name : {QStringLiteral("Arbeit"), QStringLiteral("Spiele"),
                                    QStringLiteral("Büro"), QStringLiteral("online")}) {
            const QString picture = dir.filePath(
                name == QStringLiteral("Spiele") ? QStringLiteral("back2.jpg") : QStringLiteral("back.jpg"));
            bench::addFullDesk(table, name, picture, dir.path(), files, name);
        }
        return dir.path();
    }();
    return folder;
}

// Processes events until `widget` has been painted once.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *widget) { widget->installEventFilter(this); }
    void wait()
    {
        while (!m_painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

void fillScreen(QWidget *window)
{
    window->setGeometry(window->screen()->geometry());
}

// Drawing the current desk (48 shortcuts, icons fetched, background picture) and rendering it, in
// three situations: the first drawing in a fresh window (nothing cached yet), a drawing after
// another desk was shown (the desks share their kinds of targets, the picture differs), and the
// same desk drawn again with nothing changed.
enum class Draw
{
    First,
    AfterOtherDesk,
    Again
};

void drawCurrentDesk48(benchmark::State &state, Draw draw)
{
    DeskApplication app(programFolder());
    app.setErrorBox([](const QString &) {});
    auto window = std::make_unique<Formmain>(app);
    app.table().open(app.dataFolder());
    app.table().locate(QStringLiteral("online"));
    fillScreen(window.get());
    window->grab();
    bool online = true;
    for (auto _ : state) {
        if (draw == Draw::First) {
            state.PauseTiming();
            window = std::make_unique<Formmain>(app);
            fillScreen(window.get());
            state.ResumeTiming();
        } else if (draw == Draw::AfterOtherDesk) {
            // The other desk drawn and rendered, then the cursor back, without the window hearing of
            // the moves: the drawing measured is the first of this desk after the other one.
            state.PauseTiming();
            online = !online;
            {
                ControlsDisabled quiet(app.table());
                app.table().locate(online ? QStringLiteral("Spiele") : QStringLiteral("online"));
                window->DrawCurrentDesk();
                window->grab();
                app.table().locate(online ? QStringLiteral("online") : QStringLiteral("Spiele"));
            }
            state.ResumeTiming();
        }
        window->DrawCurrentDesk();
        benchmark::DoNotOptimize(window->grab());
    }
}

void BM_DrawCurrentDesk48First(benchmark::State &state)
{
    drawCurrentDesk48(state, Draw::First);
}
BENCHMARK(BM_DrawCurrentDesk48First)->Unit(benchmark::kMillisecond);

void BM_DrawCurrentDesk48(benchmark::State &state)
{
    drawCurrentDesk48(state, Draw::AfterOtherDesk);
}
BENCHMARK(BM_DrawCurrentDesk48)->Unit(benchmark::kMillisecond);

void BM_RedrawCurrentDesk48(benchmark::State &state)
{
    drawCurrentDesk48(state, Draw::Again);
}
BENCHMARK(BM_RedrawCurrentDesk48)->Unit(benchmark::kMillisecond);

// The desk drawn and rendered on one monitor of 1920 x 1080 and on two side by side (argument:
// the number of monitors); the desk on two should take at most twice the time of one.
void BM_DrawCurrentDeskOnMonitors(benchmark::State &state)
{
    DeskApplication app(programFolder());
    app.setErrorBox([](const QString &) {});
    Formmain window(app);
    app.table().open(app.dataFolder());
    app.table().locate(QStringLiteral("online"));
    const QSize monitor(1920, 1080);
    window.DisplayChange(monitor);
    const QPoint primary = window.geometry().topLeft();
    std::vector<QRect> others;
    if (state.range(0) > 1)
        others.push_back(QRect(primary + QPoint(monitor.width(), 0), monitor));
    window.setOtherScreensForTest(others);
    window.DrawCurrentDesk();
    window.grab();
    for (auto _ : state) {
        window.DrawCurrentDesk();
        benchmark::DoNotOptimize(window.grab());
    }
}
// The CPU time of the whole process: Qt stretches a picture while painting on worker threads of its
// own, which the time of the benchmark's thread alone would leave out.
BENCHMARK(BM_DrawCurrentDeskOnMonitors)->Arg(1)->Arg(2)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The floor: rendering an empty full-screen window.
void BM_EmptyWindowRender(benchmark::State &state)
{
    QWidget window;
    fillScreen(&window);
    for (auto _ : state)
        benchmark::DoNotOptimize(window.grab());
}
BENCHMARK(BM_EmptyWindowRender)->Unit(benchmark::kMillisecond);

// A program folder with 1,000 full desks (as in the desk table benchmark), "online" and "Spiele"
// among them, whose files are all letters.
const QString &thousandDesksFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        QFile::copy(QDir(programFolder()).filePath(QStringLiteral("back.jpg")),
                    dir.filePath(QStringLiteral("back.jpg")));
        const QStringList letter{QDir(programFolder()).filePath(QStringLiteral("letter.txt"))};
        DeskTable table;
        table.open(dir.filePath(QStringLiteral("data")));
        for (int desk = 0; desk < 1000; ++desk) {
            const QString name = desk == 10    ? QStringLiteral("online")
                                 : desk == 900 ? QStringLiteral("Spiele")
                                               : QStringLiteral("Desk %1").arg(desk, 4, 10, QLatin1Char('0'));
            bench::addFullDesk(table, name, dir.filePath(QStringLiteral("back.jpg")),
                               QDir(programFolder()).path(), letter, name);
        }
        return dir.path();
    }();
    return folder;
}

// A desk switch from the "Meine Desktops" menu with 1,000 desks: the icon positions stored (none
// moved), the cursor moved, the default desk setting kept, the desk drawn, one frame rendered.
// Alternates between two desks.
void BM_DeskSwitch1000(benchmark::State &state)
{
    DeskApplication app(thousandDesksFolder());
    app.setErrorBox([](const QString &) {});
    Formmain window(app);
    window.FormCreate();
    fillScreen(&window);
    window.show();
    QAction *online = findMenuItemByCaption(window.wechseln1, QStringLiteral("online"));
    QAction *other = findMenuItemByCaption(window.wechseln1, QStringLiteral("Spiele"));
    if (!online || !other || window.wechseln1->actions().size() != 1000) {
        state.SkipWithError("the desk menu does not hold the 1,000 desks");
        return;
    }
    bool toOther = true;
    for (auto _ : state) {
        (toOther ? other : online)->trigger();
        toOther = !toOther;
        benchmark::DoNotOptimize(window.grab());
    }
    if (window.DBEdit2 != QStringLiteral("online") && window.DBEdit2 != QStringLiteral("Spiele"))
        state.SkipWithError("the switch did not reach the desk");
    if (window.startupSplash())
        window.startupSplash()->close();
}
BENCHMARK(BM_DeskSwitch1000)->Unit(benchmark::kMillisecond);

// Start-up: the desk window created, the settings and table read, the desk menus built, the
// default desk drawn, shown, until its first paint. The splash is created but not waited for.
void BM_StartupToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        DeskApplication app(programFolder());
        app.setErrorBox([](const QString &) {});
        auto window = std::make_unique<Formmain>(app);
        FirstPaint painted(window.get());
        window->FormCreate();
        window->show();
        painted.wait();
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond);

// The floor: an empty full-screen window created and shown, until its first paint.
void BM_EmptyWindowStartupToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        FirstPaint painted(window.get());
        fillScreen(window.get());
        window->show();
        painted.wait();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EmptyWindowStartupToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return tavrin::bench::runGuiBenchmarks(argc, argv);
}
