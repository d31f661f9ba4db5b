#include "app/status_item.h"
#include "platform/system_log.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Olvu"));
  QApplication::setOrganizationDomain(QStringLiteral("brinmoor.com"));
  QApplication::setDesktopFileName(QStringLiteral("com.brinmoor.olvu"));
  // An accessory app: closing a panel or the settings window never ends the process.
  QApplication::setQuitOnLastWindowClosed(false);

  olvu::StatusItem statusItem;
  QObject::connect(&statusItem, &olvu::StatusItem::quitRequested, &app, &QApplication::quit);
  olvu::SystemLog::info(QStringLiteral("app"),
                        statusItem.isVisibleInTray() ? QStringLiteral("ready (status item shown)")
                                                     : QStringLiteral("ready (no tray host)"));
  return app.exec();
}
