/*
 * Checks when the fake workspace announces an activated application: on a change of application,
 * not on another window of the same one, nor when no window is active.
 */
#include "platform/fake/fake_workspace.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvu {
namespace {

RunningApplication app(const char* id, qint64 pid, quint32 window) {
  return {{id, id, {}, {}}, pid, window};
}

TEST(Workspace, ActivationIsNotifiedOncePerApplicationChange) {
  FakeWorkspace workspace;
  QSignalSpy spy(&workspace, &Workspace::applicationActivated);
  // Only the first "a", the first "b" and the last "a" notify. The std::nullopt between two steps
  // of "a" does not make it new again, so the last application has to be remembered across the
  // gap.
  const std::optional<RunningApplication> steps[] = {
      app("a", 1, 10), app("a", 1, 11), std::nullopt,   app("a", 1, 10),
      app("b", 2, 20), app("b", 2, 20), app("a", 1, 10)};
  for (const auto& step : steps)
    workspace.setFrontmostApplication(step);
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy.at(0).at(0).value<RunningApplication>().bundleId(), "a");
  EXPECT_EQ(spy.at(1).at(0).value<RunningApplication>().bundleId(), "b");
  EXPECT_EQ(spy.at(2).at(0).value<RunningApplication>().bundleId(), "a");
  EXPECT_EQ(workspace.frontmostApplication()->windowId, 10u);
}

TEST(Workspace, NoActiveWindowClearsFrontmostSilently) {
  FakeWorkspace workspace;
  workspace.setFrontmostApplication(app("a", 1, 10));
  // Made after the first activation, so that one is not counted.
  QSignalSpy spy(&workspace, &Workspace::applicationActivated);
  workspace.setFrontmostApplication(std::nullopt);
  EXPECT_FALSE(workspace.frontmostApplication().has_value());
  EXPECT_EQ(spy.count(), 0);
}

} // namespace
} // namespace olvu
