// Child process of the kill test: posts to the desk table in an endless stream until it is killed.
//
// Every desk "desk<k>" carries one generation number g in every column but its name: texts "<g>",
// positions g. Before each operation the writer prints "begin <op> <k> <g>", after its commit
// "done". Operations: edit (all columns to a new generation, ended by post() or by a cursor move),
// insert of a new desk, delete of a desk.
//
// Usage: store_kill_writer <data folder> <seed>

#include "desk/store/desktable.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

using namespace tavrin;

namespace {

void writeGeneration(DeskTable &table, long g)
{
    const QString text = QString::number(g);
    const auto &columns = deskColumns();
    for (int i = 1; i < kColumnCount; ++i)
        table.setField(columns[i].name, text);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_kill_writer <data folder> <seed>\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    DeskTable table;
    table.open(QString::fromLocal8Bit(argv[1]));

    std::set<int> desks;
    long g = 0;
    {
        ControlsDisabled quiet(table);
        for (table.first(); !table.eof(); table.next()) {
            desks.insert(table.field("desktop").mid(4).toInt());
            g = std::max(g, long(table.intField("left")));
        }
    }
    std::mt19937 random(unsigned(std::strtoul(argv[2], nullptr, 10)));
    int nextDesk = desks.empty() ? 0 : *desks.rbegin() + 1;
    std::printf("ready\n");

    for (;;) {
        ++g;
        const unsigned dice = random() % 10;
        if (desks.size() < 4 || (dice == 0 && desks.size() < 40)) {
            const int k = nextDesk++;
            std::printf("begin insert %d %ld\n", k, g);
            table.insert();
            table.setField("desktop", QStringLiteral("desk%1").arg(k));
            writeGeneration(table, g);
            table.post();
            desks.insert(k);
        } else {
            auto it = desks.begin();
            std::advance(it, random() % desks.size());
            const int k = *it;
            if (!table.locate(QStringLiteral("desk%1").arg(k)))
                std::abort();
            if (dice == 1 && desks.size() > 4) {
                std::printf("begin delete %d %ld\n", k, g);
                table.deleteRecord();
                desks.erase(it);
            } else {
                std::printf("begin edit %d %ld\n", k, g);
                table.edit();
                writeGeneration(table, g);
                if (dice < 6)
                    table.post();
                else
                    table.first(); // the move posts the written record
            }
        }
        std::printf("done\n");
    }
}
