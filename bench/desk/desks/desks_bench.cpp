// Desk management with 1,000 desks: rebuilding the desk menus, and a desk switch from the settings
// window's combo box, each beside its floor (a plain menu of 1,000 items; the table move alone).

#include "guimain.h"

#include "desk/desks/deskwindows.h"
#include "desk/desks/dialogservices.h"
#include "desk/desks/formstart.h"
#include "desk/store/desktable.h"
#include "desk/window/deskapplication.h"
#include "desk/window/formmain.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tavrin;

namespace {

constexpr int kDesks = 1000;

// A program folder with 1,000 desks named "Desk 0000" .. "Desk 0999", each with 12 shortcuts to
// files of a few types (so that icon lookups happen as on a used desk) and no picture.
const QString &programFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        DeskTable table;
        table.open(dir.filePath(QStringLiteral("data")));
        const QString targets[] = {dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("b.jpg")),
                                   dir.path(), QStringLiteral("/bin/sh")};
        for (int desk = 0; desk < kDesks; ++desk) {
            table.insert();
            table.setField(QStringLiteral("desktop"), QStringLiteral("Desk %1").arg(desk, 4, 10, QLatin1Char('0')));
            table.setField(QStringLiteral("color"), desk % 2 ? QStringLiteral("clteal") : QStringLiteral("clNavy"));
            table.setField(QStringLiteral("labelcolor"), QStringLiteral("clwhite"));
            table.setField(QStringLiteral("bildstretch"), QStringLiteral("false"));
            for (int slot = 1; slot <= kSlotCount; ++slot) {
                const bool shown = slot <= 12;
                table.setSlotField(SlotFamily::Visible, slot, shown ? QStringLiteral("true") : QStringLiteral("false"));
                if (!shown)
                    continue;
                table.setSlotField(SlotFamily::Path, slot, targets[slot % 4]);
                table.setSlotIntField(SlotFamily::Left, slot, 100 + 80 * (slot - 1));
                table.setSlotIntField(SlotFamily::Top, slot, 88);
                table.setSlotField(SlotFamily::LabelCapt, slot, QStringLiteral("Item %1").arg(slot));
            }
            table.post();
        }
        return dir.path();
    }();
    return folder;
}

struct Desks {
    Desks() : app(programFolder()), window(app)
    {
        app.setErrorBox([](const QString &) {});
        app.table().open(app.dataFolder());
        window.RebuildDeskMenus();
    }
    DeskApplication app;
    Formmain window;
};

void BM_RebuildDeskMenus1000(benchmark::State &state)
{
    Desks desks;
    for (auto _ : state)
        desks.window.RebuildDeskMenus();
    state.counters["items"] = double(desks.window.ListBox1.size());
}
BENCHMARK(BM_RebuildDeskMenus1000)->Unit(benchmark::kMillisecond);

// The floor: a plain menu refilled with 1,000 checkable items of the same names.
void BM_PlainMenu1000(benchmark::State &state)
{
    QMenu menu;
    QStringList names;
    for (int desk = 0; desk < kDesks; ++desk)
        names << QStringLiteral("Desk %1").arg(desk, 4, 10, QLatin1Char('0'));
    for (auto _ : state) {
        const QList<QAction *> items = menu.actions();
        for (QAction *item : items) {
            menu.removeAction(item);
            delete item;
        }
        for (const QString &name : names) {
            auto *item = new QAction(name, &menu);
            item->setCheckable(true);
            menu.addAction(item);
        }
    }
}
BENCHMARK(BM_PlainMenu1000)->Unit(benchmark::kMillisecond);

// A desk chosen in the settings window's combo box: the table moves, the default-desk file is
// written, the desk is drawn (12 icons), the menu item checked; alternately two desks far apart.
void BM_SwitchFromSettingsCombo1000(benchmark::State &state)
{
    Desks desks;
    QtDeskDialogs dialogs;
    DeskWindows windows(desks.app, desks.window, dialogs);
    Formstart &start = windows.formstart();
    start.FormShow();
    const int first = start.ComboBox1->findText(QStringLiteral("Desk 0001"));
    const int second = start.ComboBox1->findText(QStringLiteral("Desk 0998"));
    bool flip = false;
    for (auto _ : state) {
        start.ComboBox1->setCurrentIndex(flip ? first : second);
        start.ComboBox1Click();
        flip = !flip;
    }
}
BENCHMARK(BM_SwitchFromSettingsCombo1000)->Unit(benchmark::kMillisecond);

// The floor: the table move alone, between the same two desks.
void BM_LocateOnly1000(benchmark::State &state)
{
    DeskTable table;
    table.open(QDir(programFolder()).filePath(QStringLiteral("data")));
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.locate(flip ? QStringLiteral("Desk 0001") : QStringLiteral("Desk 0998")));
        flip = !flip;
    }
}
BENCHMARK(BM_LocateOnly1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return tavrin::bench::runGuiBenchmarks(argc, argv);
}
