#include "app/olvu_app.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Olvu"));
  QApplication::setOrganizationDomain(QStringLiteral("brinmoor.com"));
  QApplication::setDesktopFileName(QStringLiteral("com.brinmoor.olvu"));
  // An accessory app: closing a panel or the settings window never ends the process.
  QApplication::setQuitOnLastWindowClosed(false);
  olvu::OlvuApp olvuApp;
  return olvuApp.run();
}
