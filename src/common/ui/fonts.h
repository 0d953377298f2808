#pragma once

#include <QStringList>

#include <future>
#include <thread>

namespace tavrin {

// Maps the font families the windows ask for to free families with the same metrics:
// Verdana and Tahoma to DejaVu Sans, MS Sans Serif and Arial to Liberation Sans,
// Comic Sans MS to Comic Neue. Call once at program start, before any window is created.
void installFontSubstitutions();

// Prepares the fonts on a worker thread while the start-up goes on. Made before the application
// object, the worker loads the system's font configuration (fontconfig parses all its files on
// first use) beside the connection to the display. Once lookUp() is called, with the application
// object made, it goes on to build Qt's font database and to find the given families with their
// fallbacks, which the first text drawn would otherwise wait for. Qt's font database is safe to
// use from any thread; what the worker finds is shared with the window thread. Waits for the
// worker when it goes.
class FontPreload {
public:
    FontPreload();
    ~FontPreload();
    FontPreload(const FontPreload &) = delete;
    FontPreload &operator=(const FontPreload &) = delete;

    // Call once, after the application object and the font substitutions are in place.
    void lookUp(QStringList families);

private:
    std::promise<QStringList> m_families;
    bool m_lookUpCalled = false;
    std::thread m_worker;
};

} // namespace tavrin
