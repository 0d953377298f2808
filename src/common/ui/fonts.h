#pragma once

#include <thread>

namespace tavrin {

// Maps the font families the windows ask for to free families with the same metrics:
// Verdana and Tahoma to DejaVu Sans, MS Sans Serif and Arial to Liberation Sans,
// Comic Sans MS to Comic Neue. Call once at program start, before any window is created.
void installFontSubstitutions();

// Loads the system's font configuration on a worker thread while the start-up goes on. The
// first use of fontconfig parses all its configuration files, most of what the first text drawn
// would otherwise wait for; done ahead, the font database finds it ready. Make it before the
// application object, so that it runs beside the connection to the display. Waits for the worker
// when it goes.
class FontConfigurationPreload {
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload &) = delete;
    FontConfigurationPreload &operator=(const FontConfigurationPreload &) = delete;

private:
    std::thread m_worker;
};

} // namespace tavrin
