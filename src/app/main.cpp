#include "app/launch_hand_over.h"
#include "app/olvu_app.h"
#include "diagnostics/quit_without_background_work.h"
#include "foundation/heap_return.h"
#include "ui/desktop_icon_theme.h"
#include "ui/olvu_app_icon.h"

#include <QApplication>

int main(int argc, char** argv) {
  // Before any thread has its own arena: the card images and page lists a browse frees go back
  // to the system instead of staying resident in the arenas.
  olvu::HeapReturn::holdLargeBlocksApart();
  // The launcher hands a plain second launch over itself; one that reaches this program (the
  // running instance was still starting, or the launch carries arguments) hands over before Qt
  // starts: no display connection, store, font, icon or tray is loaded for it.
  olvu::LaunchHandOver launch =
      olvu::LaunchHandOver::settle(olvu::LaunchHandOver::arguments(argc, argv));
  if (launch.handedOver) return 0;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Olvu"));
  QApplication::setOrganizationDomain(QStringLiteral("brinmoor.com"));
  QApplication::setDesktopFileName(QStringLiteral("com.brinmoor.olvu"));
  // An accessory app: closing a panel or the settings window never ends the process.
  QApplication::setQuitOnLastWindowClosed(false);
  // Before any icon is looked up: a bare window manager names no theme with file type icons.
  olvu::DesktopIconTheme::adopt();
  QApplication::setWindowIcon(olvu::olvuAppIcon());
  int exitCode = 0;
  {
    olvu::OlvuApp olvuApp(std::move(launch));
    exitCode = olvuApp.run();
  }
  olvu::endProcessLeavingBackgroundWork(exitCode);
  return exitCode;
}
