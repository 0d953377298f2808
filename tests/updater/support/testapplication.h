#pragma once

#include <QCoreApplication>

namespace tavrin::test {

// The one application object of a test program that needs an event loop, made on first use.
inline QCoreApplication &testApplication()
{
    static int argc = 1;
    static char name[] = "updater_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace tavrin::test
