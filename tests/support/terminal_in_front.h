#pragma once

// An xterm of another process as the application in front, for tests of windows that must
// leave the keyboard with it.
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QProcess>
#include <QString>

namespace olvu::test {

// Starts the terminal with its own window class and activates it: its window, or 0 when it
// never came up or never took the focus.
inline quint32 startTerminalInFront(QProcess& terminal, const QString& windowClass) {
  terminal.start("xterm", {"-class", windowClass, "-geometry", "80x10+0+0"});
  const quint32 window = runTool("xdotool", {"search", "--sync", "--class", windowClass})
                             .split('\n')
                             .value(0)
                             .toUInt();
  if (window == 0) return 0;
  runTool("xdotool", {"windowactivate", "--sync", QString::number(window)});
  const bool inFront =
      waitUntil([&] { return runTool("xdotool", {"getactivewindow"}).toUInt() == window; },
                std::chrono::seconds(10), std::chrono::milliseconds(50));
  return inFront ? window : 0;
}

} // namespace olvu::test
