#include "tools/updpack/commandline.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return tavrin::RunUpdpack(app.arguments().mid(1), out, err, isatty(STDERR_FILENO) != 0);
}
