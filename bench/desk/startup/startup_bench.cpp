// Starts the desk program and two floors alternately, the same number of times each, and
// measures for each start the time from the exec until the X server maps its window titled
// "Tavrin Desktop" (the desk window's title), then its resident size once it has settled. Prints
// every run, the medians and the ratios against both floors. The empty floor (minimal_window) only opens the window; the fair
// floor (fair_window) is a plain Qt program that also shows what the desk shows: the stretched
// JPEG and the 48 icons with captions read from the desk table. Needs an X display without a
// window manager (startup.sh starts Xvfb).
//
//   startup_bench <program folder> <minimal program> <fair program> [runs] [settle milliseconds] [mappings]
//
// "mappings" also prints where the resident memory of the last run of each program is.

#include "benchdesks.h"

#include "desk/store/desktable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace tavrin;
using Clock = std::chrono::steady_clock;

namespace {

void copyFolder(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            throw std::runtime_error("cannot copy " + file.toStdString());
    }
}

// The desks of the window benchmark: four full desks (see addFullDesk), "online" the default desk,
// and a 1024 x 768 JPEG stretched over the window.
void seedDesks(const QString &folder)
{
    QDir dir(folder);
    dir.mkpath(QStringLiteral("targets"));
    const QStringList files = bench::writeTargetFiles(dir.filePath(QStringLiteral("targets")));
    bench::writeBackground(dir.filePath(QStringLiteral("back.jpg")), Qt::darkCyan);
    DeskTable table;
    table.open(dir.filePath(QStringLiteral("data")));
    for (const QString &name : {QStringLiteral("Arbeit"), QStringLiteral("Spiele"), QStringLiteral("Büro"),
                                QStringLiteral("online")}) {
        bench::addFullDesk(table, name, dir.filePath(QStringLiteral("back.jpg")),
                           dir.filePath(QStringLiteral("targets")), files, QStringLiteral("Program"));
    }
}

class Display {
public:
    Display()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error("no X display");
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }

    // Waits until a top-level window named `name` is mapped; false after `limit`.
    bool waitForMap(const std::string &name, Clock::time_point limit)
    {
        while (Clock::now() < limit) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                poll(&fd, 1, 50);
                continue;
            }
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window =
                mapped ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
            std::free(event);
            if (mapped && windowName(window) == name)
                return true;
        }
        return false;
    }

private:
    std::string windowName(xcb_window_t window)
    {
        const auto cookie = xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 64);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(m_connection, cookie, nullptr);
        if (!reply)
            return {};
        const std::string name(static_cast<const char *>(xcb_get_property_value(reply)),
                               std::size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        return name;
    }

    xcb_connection_t *m_connection = nullptr;
};

long residentKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The resident size of a process by mapping (a file's name, [heap], or "anonymous"), largest
// first: where the memory of a settled process is.
std::vector<std::pair<long, QString>> residentByMapping(pid_t pid)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, long> sizes;
    QString mapping;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !line.endsWith(':'))
            mapping = fields.size() >= 6 ? QString::fromLocal8Bit(fields.mid(5).join(' '))
                                         : QStringLiteral("anonymous");
        else if (line.startsWith("Rss:"))
            sizes[mapping] += fields.value(1).toLong();
    }
    std::vector<std::pair<long, QString>> list;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        list.emplace_back(it.value(), it.key());
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    return list;
}

struct Run {
    double milliseconds = 0;
    long kib = 0;
    std::vector<std::pair<long, QString>> mappings;
};

Run startOnce(Display &display, const std::string &program, const std::string &folder, int settleMs,
              const std::vector<std::string> &wrapper = {}, const std::vector<std::string> &arguments = {})
{
    std::vector<char *> argv;
    for (const std::string &word : wrapper)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &word : arguments)
        argv.push_back(const_cast<char *>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + program);
    posix_spawn_file_actions_destroy(&actions);
    const bool mapped =
        display.waitForMap("Tavrin Desktop", start + std::chrono::seconds(wrapper.empty() ? 30 : 300));
    Run run;
    run.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Resident size once the start-up has settled (the desk program's splash has gone by then).
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    run.kib = residentKiB(pid);
    run.mappings = residentByMapping(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!mapped)
        throw std::runtime_error(program + " mapped no window titled \"Tavrin Desktop\"");
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <program folder> <minimal program> <fair program> [runs] [settle ms]\n",
                     argv[0]);
        return 2;
    }
    const int runs = argc > 4 ? std::atoi(argv[4]) : 9;
    const int settleMs = argc > 5 ? std::atoi(argv[5]) : 1500;
    const bool showMappings = argc > 6 && std::strcmp(argv[6], "mappings") == 0;
    try {
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("program"));
        copyFolder(QString::fromLocal8Bit(argv[1]), folder);
        seedDesks(folder);
        const std::string desk = QDir(folder).filePath(QStringLiteral("tavrindesktop")).toStdString();
        const std::string minimal =
            QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath().toStdString();
        const std::string fair = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath().toStdString();
        const std::vector<std::string> fairArguments{QDir(folder).filePath(QStringLiteral("data")).toStdString()};
        const std::string cwd = work.path().toStdString();

        // STARTUP_BENCH_WRAPPER (say "valgrind --tool=callgrind") runs the desk program under a
        // profiler, for one more start after the measured ones.
        std::vector<std::string> wrapper;
        for (const QString &word :
             qEnvironmentVariable("STARTUP_BENCH_WRAPPER").split(QLatin1Char(' '), Qt::SkipEmptyParts))
            wrapper.push_back(word.toStdString());

        Display display;
        // One start of each first, unmeasured: loads the libraries into the page cache and writes
        // the settings files of the desk program, as on every start but the very first.
        startOnce(display, minimal, cwd, 0);
        startOnce(display, fair, cwd, 0, {}, fairArguments);
        startOnce(display, desk, cwd, 0);

        std::vector<double> deskMs, minimalMs, fairMs, deskKiB, minimalKiB, fairKiB;
        Run lastDesk, lastMinimal, lastFair;
        std::printf("%-5s %10s %10s %10s %10s %10s %10s\n", "run", "desk ms", "empty ms", "fair ms", "desk KiB",
                    "empty KiB", "fair KiB");
        for (int i = 0; i < runs; ++i) {
            // Rotating which goes first keeps a trend of the machine's load off one side.
            Run d, m, f;
            for (int k = 0; k < 3; ++k) {
                switch ((i + k) % 3) {
                case 0:
                    d = startOnce(display, desk, cwd, settleMs);
                    break;
                case 1:
                    m = startOnce(display, minimal, cwd, settleMs);
                    break;
                default:
                    f = startOnce(display, fair, cwd, settleMs, {}, fairArguments);
                }
            }
            lastDesk = d;
            lastMinimal = m;
            lastFair = f;
            deskMs.push_back(d.milliseconds);
            minimalMs.push_back(m.milliseconds);
            fairMs.push_back(f.milliseconds);
            deskKiB.push_back(double(d.kib));
            minimalKiB.push_back(double(m.kib));
            fairKiB.push_back(double(f.kib));
            std::printf("%-5d %10.1f %10.1f %10.1f %10ld %10ld %10ld\n", i + 1, d.milliseconds, m.milliseconds,
                        f.milliseconds, d.kib, m.kib, f.kib);
        }
        const double dMs = median(deskMs), mMs = median(minimalMs), fMs = median(fairMs);
        const double dKiB = median(deskKiB), mKiB = median(minimalKiB), fKiB = median(fairKiB);
        std::printf("median start-up to window mapped: desk %.1f ms, empty floor %.1f ms, fair floor %.1f ms; "
                    "ratio %.2f to the empty floor, %.2f to the fair floor\n",
                    dMs, mMs, fMs, dMs / mMs, dMs / fMs);
        std::printf("median resident size: desk %.1f MiB, empty floor %.1f MiB, fair floor %.1f MiB; "
                    "ratio %.2f to the empty floor, %.2f to the fair floor\n",
                    dKiB / 1024, mKiB / 1024, fKiB / 1024, dKiB / mKiB, dKiB / fKiB);
        if (!wrapper.empty())
            startOnce(display, desk, cwd, settleMs, wrapper);
        if (showMappings) {
            for (const auto &[what, run] : {std::pair{"desk", &lastDesk}, std::pair{"empty floor", &lastMinimal},
                                            std::pair{"fair floor", &lastFair}}) {
                std::printf("largest resident mappings of the last %s run (KiB):\n", what);
                for (std::size_t i = 0; i < std::min<std::size_t>(run->mappings.size(), 20); ++i)
                    std::printf("%10ld  %s\n", run->mappings[i].first, qPrintable(run->mappings[i].second));
            }
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
