/*
 * Puts a whole app model on a workspace, screens and pointer that the test sets itself, and checks
 * what the model concludes about the application in front. A test changes one of these, usually
 * settles so that the tracking can take the change in, then asks for the last external process,
 * the clipboard source or the paste target. Where the settle is left out, the answers show what is
 * read live and what rests on tracking.
 */
#include "app_model_fixture.h"
#include "features/applications/frontmost_application_tracker.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::application;
using test::AppModelHarness;

const QString kOlvu = QStringLiteral("com.brinmoor.olvu");

TEST(AppModelFrontmostTest, ActivationsOfOtherApplicationsAreTrackedAndRecorded) {
  AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  QStringList announced;
  QObject::connect(
      &model.events(), &AppEvents::externalApplicationActivated,
      [&](const RunningApplication& app, const QDateTime&) { announced << app.bundleId(); });
  EXPECT_EQ(model.frontmost().lastExternalFrontmostProcessID(), std::nullopt);

  h.workspace.setFrontmostApplication(application("org.gnome.TextEditor", 100));
  h.settle();
  EXPECT_EQ(model.frontmost().lastExternalFrontmostProcessID(), 100);
  h.workspace.setFrontmostApplication(application(kOlvu, 50));
  h.settle();
  EXPECT_EQ(model.frontmost().lastExternalFrontmostProcessID(), 100);
  EXPECT_EQ(announced, QStringList{"org.gnome.TextEditor"});
}

TEST(AppModelFrontmostTest, SourceAndTargetResolution) {
  const auto editor = application("org.gnome.TextEditor", 100);
  const auto terminal = application("org.gnome.Terminal", 200);
  const auto olvu = application(kOlvu, 50);

  AppModelHarness h;
  AppModel& model = h.build();
  h.workspace.setRunningApplications({editor, terminal, olvu});
  // Olvu in front and nothing external seen yet: neither a source nor a target.
  h.workspace.setFrontmostApplication(olvu);
  h.settle();
  EXPECT_EQ(model.frontmost().resolveClipboardSourceApplication(), std::nullopt);
  EXPECT_EQ(model.frontmost().resolvePasteTargetApplication(), std::nullopt);

  h.workspace.setFrontmostApplication(editor);
  h.settle();
  h.workspace.setFrontmostApplication(terminal); // the tracking catches up only when it runs
  // The source is already the terminal, the live front, while the target is still the tracked
  // editor.
  EXPECT_EQ(model.frontmost().resolveClipboardSourceApplication(), terminal);
  EXPECT_EQ(model.frontmost().resolvePasteTargetApplication(), editor);

  h.workspace.setFrontmostApplication(olvu);
  h.settle();
  EXPECT_EQ(model.frontmost().resolveClipboardSourceApplication(), terminal);
  // The editor still runs and was in front earlier, yet it does not step in for the terminal.
  h.workspace.setRunningApplications({editor, olvu}); // the terminal quit
  EXPECT_EQ(model.frontmost().resolvePasteTargetApplication(), std::nullopt);
  EXPECT_EQ(model.frontmost().resolveClipboardSourceApplication(), std::nullopt);
  // No settle here: an external application in front is a target even before the tracking has run.
  h.workspace.setFrontmostApplication(editor);
  h.workspace.setRunningApplications({editor});
  EXPECT_EQ(model.frontmost().resolvePasteTargetApplication(), editor);
}

TEST(AppModelFrontmostTest, PresentationScreenFollowsThePointer) {
  AppModelHarness h;
  AppModel& model = h.build();
  DisplayInfo primary{
      .id = 1, .name = "eDP-1", .frame = QRectF(0, 0, 1920, 1080), .isPrimary = true};
  DisplayInfo secondary{.id = 2, .name = "HDMI-1", .frame = QRectF(1920, 0, 2560, 1440)};
  h.screens.setDisplays({primary, secondary});
  h.pointer = QPointF(2000, 700);
  EXPECT_EQ(model.resolveQuickPastePresentationScreen()->id, 2u);
  // The displays meet at x = 1920, so 1919 still belongs to the primary one and 2000 above to the
  // secondary.
  h.pointer = QPointF(1919, 0);
  EXPECT_EQ(model.resolveQuickPastePresentationScreen()->id, 1u);
  // This point lies on neither display, and the primary one is the fallback.
  h.pointer = QPointF(-50, -50);
  EXPECT_EQ(model.resolveQuickPastePresentationScreen()->id, 1u);
  h.screens.setDisplays({});
  EXPECT_EQ(model.resolveQuickPastePresentationScreen(), std::nullopt);
}

} // namespace
} // namespace olvu
