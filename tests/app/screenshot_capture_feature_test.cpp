/*
 * Runs the screenshot feature inside a whole app model, checking where its guide leads in the
 * settings and what pinning an image leaves behind. The fixture adds the feature before the model
 * is built and drops the model before the feature is destroyed.
 */
#include "app_model_fixture.h"
#include "features/pinned/pinned_image_controller.h"
#include "screenshot/capture/screenshot_manager.h"
#include "screenshot/feature/screenshot_capture_feature.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

class ScreenshotCaptureFeatureTest : public ::testing::Test {
protected:
  void SetUp() override {
    h.features.add(screenshots);
    model = &h.build();
    h.settle();
  }
  // The model goes first: it drives the feature through its shutdown.
  void TearDown() override { h.model.reset(); }
  AppModelHarness h;
  // Members are destroyed in reverse order, so this goes before h; without the reset in TearDown
  // the model held by h would outlive it.
  ScreenshotCaptureFeature screenshots;
  AppModel* model = nullptr;
};

TEST_F(ScreenshotCaptureFeatureTest, TheAlertsSettingsButtonOpensTheAuthorizationPage) {
  screenshots.openScreenRecordingGuide();
  EXPECT_EQ(model->pendingSettingsNavigationDestinationRawValue(),
            std::optional(QStringLiteral("authorization")));
}

TEST_F(ScreenshotCaptureFeatureTest, AnEditorPinFloatsTheScreenshotInAPinnedWindow) {
  ScreenshotCaptureFeature& feature = screenshots;
  QImage shot(120, 80, QImage::Format_RGB32);
  shot.fill(QColor(20, 120, 200));
  const QRectF frame(300, 200, 120, 80);
  feature.manager().saveScreenshotAndPin(shot, frame, shot.size(), {});
  // The window may open after the call has returned, so the count is polled.
  ASSERT_TRUE(waitUntil([&] { return feature.pinnedImages().windows().size() == 1; }));
  // Offered on the clipboard as PNG, as a save would.
  ASSERT_FALSE(h.pasteboard.writes().isEmpty());
  EXPECT_TRUE(h.pasteboard.writes().last().pendingPng);
}

} // namespace
} // namespace olvu::test
