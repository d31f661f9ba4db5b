/*
 * Brings a running application to the front or starts it from its desktop entry, reporting which
 * of the two happened or why neither did. Refusals and failed starts are also logged.
 */
#include "search/application_launcher.h"

#include "platform/desktop_exec.h"
#include "platform/process_launcher.h"
#include "platform/system_log.h"
#include "platform/workspace.h"

namespace olvu {

namespace {
const QString kLogCategory = QStringLiteral("applications");
}

ApplicationLauncher::ApplicationLauncher(Workspace& workspace, ProcessLauncher& processes)
    : workspace_(workspace), processes_(processes) {}

ApplicationLauncher::Outcome ApplicationLauncher::launch(const DesktopEntry& entry) {
  for (const RunningApplication& running : workspace_.runningApplications()) {
    // A failed activation does not end the launch: further running entries with this id are tried,
    // then a new start.
    if (running.bundleId() == entry.id && workspace_.activateApplication(running)) {
      return Outcome::activated;
    }
  }
  auto arguments = desktopStartArguments(entry, QString());
  if (!arguments) {
    SystemLog::warning(kLogCategory, QStringLiteral("Refused to start %1: its Exec line has %2")
                                         .arg(entry.id, arguments.error()));
    return Outcome::refused;
  }
  // Taking the program off leaves only its arguments in the list: {"viewer", "--new"} starts
  // "viewer" with {"--new"}.
  const QString program = arguments->takeFirst();
  if (!processes_.startDetached(program, *arguments, entry.workingDirectory)) {
    SystemLog::warning(kLogCategory,
                       QStringLiteral("Failed to open application %1: %2 could not be started")
                           .arg(entry.id, program));
    return Outcome::failed;
  }
  return Outcome::started;
}

} // namespace olvu
