// Child process of the backup kill test: restores snapshots or imports an export in an endless
// stream until it is killed, as the snapshots window does (restore keeps the present first).
//
// Usage: backup_kill_worker restore <data folder>    (alternates between the two oldest snapshots)
//        backup_kill_worker import <data folder> <export file>

#include "desk/store/deskexport.h"
#include "desk/store/snapshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

using namespace tavrin;

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: backup_kill_worker restore|import <data folder> [export file]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const QString data = QString::fromLocal8Bit(argv[2]);
    SnapshotStore store(data);
    try {
        if (std::strcmp(argv[1], "restore") == 0) {
            std::vector<SnapshotInfo> list = store.list();
            if (list.size() < 2)
                return 2;
            // The keeping rule removes the two oldest snapshots once fifty newer ones exist, so
            // they are restored from copies beside the data folder.
            SnapshotInfo a = list[list.size() - 1];
            SnapshotInfo b = list[list.size() - 2];
            const QString sources = QDir(data).absoluteFilePath(QStringLiteral("../kill-sources"));
            QDir().mkpath(sources);
            for (SnapshotInfo *source : {&a, &b}) {
                const QString copy = sources + QLatin1Char('/') + QFileInfo(source->path).fileName();
                QFile::remove(copy);
                if (!QFile::copy(source->path, copy))
                    return 2;
                source->path = copy;
            }
            std::printf("ready\n");
            for (long round = 0;; ++round) {
                store.take(msg::msssnaprestore.name(), {QString::number(round)}, true);
                store.restore(round % 2 ? b : a);
            }
        }
        if (std::strcmp(argv[1], "import") == 0 && argc == 4) {
            const DeskExport source = readDeskExportFile(QString::fromLocal8Bit(argv[3]));
            std::printf("ready\n");
            for (;;) {
                store.take(msg::msssnapimport.name(), {QStringLiteral("x")}, true);
                importDesks(data, source, {}, QDir::homePath(), QStringLiteral("x"));
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}
