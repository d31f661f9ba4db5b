/*
 * Runs the launcher against a fake workspace and a fake process launcher that record what they are
 * asked to do, to settle when an entry is started, brought to the front or refused.
 */
#include "platform/fake/fake_process_launcher.h"
#include "platform/fake/fake_workspace.h"
#include "search/application_launcher.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using Outcome = ApplicationLauncher::Outcome;

DesktopEntry entry(const QString& id, const QString& exec, bool terminal = false) {
  DesktopEntry e;
  e.id = id;
  e.name = id;
  e.exec = exec;
  e.terminal = terminal;
  e.workingDirectory = "/work";
  return e;
}

TEST(ApplicationLauncher, StartsActivatesOrRefuses) {
  RunningApplication running;
  running.identity.bundleId = "org.example.Running";
  running.processId = 42;
  running.windowId = 7;
  // %U disappears because no files are passed, and a terminal entry is wrapped in
  // x-terminal-emulator -e. An open quote or the unknown code %z is refused before anything
  // starts.
  struct Case {
    const char* label;
    DesktopEntry entry;
    bool startSucceeds;
    Outcome outcome;
    QList<FakeProcessLauncher::Start> started;
  } cases[] = {
      {"plain",
       entry("org.example.Editor", "editor --new %U"),
       true,
       Outcome::started,
       {{"editor", {"--new"}, "/work"}}},
      {"terminal",
       entry("htop", "htop -d 5", true),
       true,
       Outcome::started,
       {{"x-terminal-emulator", {"-e", "htop", "-d", "5"}, "/work"}}},
      {"running", entry("org.example.Running", "running"), true, Outcome::activated, {}},
      {"broken", entry("org.example.Broken", "broken \"x"), true, Outcome::refused, {}},
      {"unknown code", entry("org.example.Code", "code %z"), true, Outcome::refused, {}},
      {"fails", entry("org.example.Gone", "gone"), false, Outcome::failed, {{"gone", {}, "/work"}}},
  };
  // The same application runs in every case, but only the entry whose id equals its bundleId is
  // activated. Fresh fakes keep one case's records out of the next.
  for (const Case& c : cases) {
    FakeWorkspace workspace;
    workspace.setRunningApplications({running});
    FakeProcessLauncher processes;
    processes.succeeds = c.startSucceeds;
    ApplicationLauncher launcher(workspace, processes);
    EXPECT_EQ(launcher.launch(c.entry), c.outcome) << c.label;
    // A failed start is recorded too, so this list tells what was tried, not what succeeded.
    EXPECT_EQ(processes.started, c.started) << c.label;
    EXPECT_EQ(workspace.activatedWindows().isEmpty(), c.outcome != Outcome::activated) << c.label;
  }
}

} // namespace
} // namespace olvu
