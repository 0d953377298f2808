// The floor of the start-up benchmark: the least a Qt Widgets program does to show a maximised,
// frameless window, built with the same compiler and flags as the desk program.
#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tavrin Desktop"));
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(window.screen()->geometry()); // full screen also where no window manager maximises
    window.showMaximized();
    return QApplication::exec();
}
