#pragma once

#include "common/lang/languagefile.h"
#include "updater/batch/downloader.h"
#include "updater/windows/updateform.h"
#include "updater/engine/applyupd.h"

namespace tavrin::test {

// The services an assistant window works with, owned in one place.
struct UpdateFormServices {
    UpdaterState state;
    UpdateLog log;
    Progress progress;
    UpdateEngine engine{state, log, progress};
    Downloader downloader;
    CurrentLanguage language;
};

// The assistant window together with its services, for tests that only need the window.
class StandaloneUpdateForm : private UpdateFormServices, public UpdateForm {
public:
    explicit StandaloneUpdateForm(const QString &programDir = QString())
        : UpdateForm({state, engine, log, downloader, language, ServerSettings{}, programDir,
                      [](const QString &) {}},
                     QString())
    {
    }
};

} // namespace tavrin::test
