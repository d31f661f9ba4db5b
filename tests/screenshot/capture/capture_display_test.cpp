/*
 * Checks how displays are described, compared and chosen for a screenshot. Display records are
 * turned into diagnostic text, hashed and converted to device pixels, capture errors into
 * localized descriptions, and a pointer position into the display to freeze. The functions are
 * called directly on made-up displays, so no screen is needed.
 */
#include "foundation/app_localization.h"
#include "screenshot/capture/capture_display.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

DisplayInfo display(quint32 id, QRectF frame, double scale, bool primary,
                    QString name = QStringLiteral("HDMI-1")) {
  return {.id = id,
          .name = name,
          .frame = frame,
          .visibleFrame = frame,
          .scale = scale,
          .isPrimary = primary};
}

TEST(CaptureDisplayText, MetadataAndSummary) {
  const DisplayInfo retina = display(2, QRectF(0, 0, 1440, 900), 2.0, true);
  const DiagnosticsMetadata md = screenshotDiagnosticMetadata(retina);
  EXPECT_EQ(md.value("displayID"), "2");
  EXPECT_EQ(md.value("displayFrame"), "{{0, 0}, {1440, 900}}");
  EXPECT_EQ(md.value("scale"), "2.000");
  EXPECT_EQ(md.value("primary"), "true");

  // 4294967295 is the largest quint32; passed through a signed 32-bit integer it would print as
  // -1. The negative y origin must keep its sign as well.
  const QString two = screenshotDiagnosticSummary(
      {retina, display(4294967295u, QRectF(1440, -100, 1600, 1000), 1.0, false)});
  EXPECT_EQ(two.count(QLatin1Char('|')), 1);
  EXPECT_EQ(two, "id=2,frame={{0, 0}, {1440, 900}},scale=2.000,primary=true|"
                 "id=4294967295,frame={{1440, -100}, {1600, 1000}},scale=1.000,primary=false");
  EXPECT_EQ(screenshotDiagnosticSummary({}), "");
}

// The interface-language text of a format filled with one argument.
QString f(const char* key, const QString& argument) {
  return AppLocalization::currentFormattedString(key, {argument});
}

TEST(CaptureDisplayText, ErrorDescriptions) {
  struct Row {
    ScreenCaptureError error;
    QString description;
  };
  // The expected texts go through the same localization lookup as the code under test, so the rows
  // hold in whatever interface language is current. A plain error returns its message as given,
  // even when empty.
  const Row rows[] = {
      {ScreenCaptureError::notFound(4294967295u), f("未找到显示器: %@", "4294967295")},
      {ScreenCaptureError::error(QString()), ""},
      {ScreenCaptureError::error("No displays available"), "No displays available"},
      {ScreenCaptureError::disconnected("DUMMY1"), f("显示器已断开连接: %@", "DUMMY1")},
      {ScreenCaptureError::failure({"ScreenCapture", 3, "the server refused the grab"}),
       f("截图失败: %@", "the server refused the grab")},
      {ScreenCaptureError::permissionDenied(),
       AppLocalization::currentString("屏幕录制权限被拒绝")},
      {ScreenCaptureError::busy(), AppLocalization::currentString("截图进行中")},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.error.description(), row.description);
  const Error asError = ScreenCaptureError::failure({"ScreenCapture", 3, "x"}).asError();
  EXPECT_EQ(asError.typeName, "ScreenCaptureError.captureFailure");
  // Stops the test here if there is no underlying error, since the next line reads through it.
  ASSERT_TRUE(asError.underlying);
  EXPECT_EQ(asError.underlying->code, 3);
}

TEST(CaptureDisplayIdentity, NamesMatterAndSignedZeroesHashAlike) {
  const DisplayInfo a = display(1, QRectF(0, 0, 100, 100), 1, true, "A");
  const DisplayInfo b = display(1, QRectF(0, 0, 100, 100), 1, true, "B");
  EXPECT_NE(a, b);
  DisplayInfo negativeZero = a;
  // -0.0 equals 0.0 but has different bits, so hashing the raw bits would give equal displays
  // different hashes and break lookups in a QHash.
  negativeZero.frame = QRectF(-0.0, -0.0, 100, 100);
  EXPECT_EQ(a, negativeZero);
  EXPECT_EQ(qHash(a), qHash(negativeZero));
  DisplayInfo flipped = a;
  // The same area described from its opposite corner. Just the hashes are compared here, not the
  // displays.
  flipped.frame = QRectF(100, 100, -100, -100);
  EXPECT_EQ(qHash(flipped), qHash(a)); // normalised before hashing
}

TEST(CaptureDisplayPlanner, FreezesTheDisplayUnderThePointerElsePrimaryElseFirst) {
  const QList<ScreenshotCaptureDisplayTarget> three = {{1, QRectF(0, 0, 100, 100), false},
                                                       {2, QRectF(100, 0, 100, 100), true},
                                                       {3, QRectF(200, 0, 100, 100), false}};
  struct Row {
    QList<ScreenshotCaptureDisplayTarget> targets;
    QPointF pointer;
    QList<quint32> expected;
  };
  // In the list of three, display 2 is primary, so a pointer outside them all picks 2. The fourth
  // row has no primary and falls back to the first entry, and an empty list gives an empty result.
  const Row rows[] = {
      {three, {150, 50}, {2}},
      {three, {250, 50}, {3}},
      {three, {900, 900}, {2}},
      {{{1, QRectF(0, 0, 100, 100), false}, {3, QRectF(200, 0, 100, 100), false}}, {900, 900}, {1}},
      {{}, {0, 0}, {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(initialFrozenCaptureDisplays(row.targets, row.pointer), row.expected);
}

TEST(CaptureDisplayPixels, DevicePixelsKeepTheScreensOriginAndScaleItsSize) {
  const DisplayInfo second = display(2, QRectF(1600, 0, 800, 500), 2.0, false);
  // Scaling the origin too would put this display at 3200 instead of 1600.
  EXPECT_EQ(displayDevicePixelRect(second), QRect(1600, 0, 1600, 1000));
  // The inner rectangle is relative to the display, and its offset is scaled before the origin is
  // added: x = 1600 + 10 × 2 = 1620, y = 0 + 20 × 2 = 40.
  EXPECT_EQ(displayDevicePixelRect(second, QRectF(10, 20, 150, 100)), QRect(1620, 40, 300, 200));
  EXPECT_EQ(displayDevicePixelRect(display(1, QRectF(0, 0, 1440, 900), 1.0, true)),
            QRect(0, 0, 1440, 900));
}

} // namespace
} // namespace olvu
