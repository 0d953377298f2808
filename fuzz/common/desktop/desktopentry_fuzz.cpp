// Launcher files come from anywhere the user points a shortcut at: no text may crash the entry
// reader or the Exec rules, and what they give must keep their promises (a split line has a
// program; the expansion starts the program once, or once per target).

#include "common/desktop/desktopentry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An exact-size copy, so that AddressSanitizer catches a read one byte past the end.
    const std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    const tavrin::DesktopEntry entry =
        tavrin::DesktopEntry::parse(QByteArrayView(copy.get(), qsizetype(size)));

    const QString name = entry.localizedValue(QStringLiteral("Name"), QStringLiteral("de_DE.UTF-8@euro"));
    if (!entry.contains(QStringLiteral("Name")) && !name.isEmpty() &&
        !entry.contains(QStringLiteral("Name[de]")) && !entry.contains(QStringLiteral("Name[de_DE]")) &&
        !entry.contains(QStringLiteral("Name[de@euro]")) &&
        !entry.contains(QStringLiteral("Name[de_DE@euro]")))
        std::abort();

    const std::optional<QStringList> words = tavrin::splitExecLine(entry.value(QStringLiteral("Exec")));
    if (!words)
        return 0;
    if (words->isEmpty() || words->constFirst().isEmpty())
        std::abort();
    tavrin::ExecContext context;
    context.icon = entry.value(QStringLiteral("Icon"));
    context.name = name;
    context.entryPath = QStringLiteral("/x.desktop");
    for (const QStringList &targets :
         {QStringList{}, QStringList{QStringLiteral("/a"), QStringLiteral("file:///b")}}) {
        context.targets = targets;
        const std::vector<QStringList> commands = tavrin::expandExecLine(*words, context);
        if (commands.size() > 1 && commands.size() != std::size_t(targets.size()))
            std::abort();
        for (const QStringList &command : commands)
            if (command.isEmpty())
                std::abort();
    }
    return 0;
}
