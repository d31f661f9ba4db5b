#pragma once

#include "platform/desktop_entry.h"

#include <QString>

namespace olvu {

class ProcessLauncher;
class Workspace;

// Starts an installed application from its desktop entry: a running one is brought to the
// front instead of being started twice; otherwise its Exec line's argument list is started
// detached (in "x-terminal-emulator -e" for Terminal=true entries, in its Path when set). An
// Exec line that cannot be read exactly is refused and logged, never guessed at.
class ApplicationLauncher {
public:
  enum class Outcome { activated, started, refused, failed };

  ApplicationLauncher(Workspace& workspace, ProcessLauncher& processes);

  Outcome launch(const DesktopEntry& entry);

private:
  Workspace& workspace_;
  ProcessLauncher& processes_;
};

} // namespace olvu
