// The desk program: finds its program folder (the folder of the running executable), opens the desk
// table in its `data` folder (creating both when missing) and shows its window. Until the desk
// window exists, the window is plain and nothing is drawn on it.

#include "desk/store/desktable.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace {

bool haveDisplay() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[]) {
  if (!haveDisplay()) {
    std::fprintf(stderr, "Tavrin Desktop needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n");
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tavrin Desktop"));

  const QString programFolder = QCoreApplication::applicationDirPath();
  tavrin::DeskTable table;
  QString error;
  try {
    table.open(QDir(programFolder).filePath(QStringLiteral("data")));
  } catch (const tavrin::StoreError &e) {
    error = e.message();
  }

  QWidget window;
  window.setObjectName(QStringLiteral("Formmain"));
  window.setWindowTitle(QStringLiteral("Tavrin Desktop"));
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    window.setGeometry(screen->availableGeometry());
  window.show();
  if (!error.isEmpty())
    QMessageBox::critical(&window, QStringLiteral("Tavrin Desktop"), error);
  return QApplication::exec();
}
