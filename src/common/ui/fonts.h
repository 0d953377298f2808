#pragma once

#include <QStringList>

#include <thread>

namespace tavrin {

// Maps the font families the windows ask for to free families with the same metrics:
// Verdana and Tahoma to DejaVu Sans, MS Sans Serif and Arial to Liberation Sans,
// Comic Sans MS to Comic Neue. Call once at program start, before any window is created.
void installFontSubstitutions();

// Loads the system's font configuration on a worker thread while the start-up goes on: the first
// use of fontconfig parses all its configuration files. Made before the application object, it
// runs beside the connection to the display. Waits for the worker when it goes.
class FontConfigurationPreload {
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload &) = delete;
    FontConfigurationPreload &operator=(const FontConfigurationPreload &) = delete;

private:
    std::thread m_worker;
};

// Builds Qt's font database and finds the given families, with their fallbacks, on a worker
// thread: the first text drawn would otherwise wait for both. Qt's font database may be used from
// any thread and what the worker finds is shared with the window thread. Make it after the
// application object and the font substitutions, so that it goes (waiting for the worker) before
// the application object does.
class FontDatabasePreload {
public:
    explicit FontDatabasePreload(QStringList families);
    ~FontDatabasePreload();
    FontDatabasePreload(const FontDatabasePreload &) = delete;
    FontDatabasePreload &operator=(const FontDatabasePreload &) = delete;

private:
    std::thread m_worker;
};

} // namespace tavrin
