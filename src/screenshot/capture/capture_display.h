#pragma once

#include "diagnostics/diagnostics_line.h"
#include "foundation/error.h"
#include "platform/screens.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace olvu {

// Every screenshot rectangle lives in Qt's global space (top-left origin, y down, points).
// The displays of a capture are the `Screens` list converted to that space once
// (`captureDisplays`); pixels are points x `scale` and are never mixed with points.

// Over all six fields of a display; frames normalised first, 0 and -0 hash alike.
size_t qHash(const DisplayInfo& display, size_t seed = 0);

// The screens' displays with their frames (and visible frames) in Qt's global space.
QList<DisplayInfo> captureDisplays(const Screens& screens);

// The display's rectangle in device pixels of the whole desktop (the root window). Qt keeps
// a screen's top-left at its device position and scales only sizes (and positions inside the
// screen) by its device pixel ratio.
QRect displayDevicePixelRect(const DisplayInfo& display);
// A rectangle given in the display's own points (origin at its top-left) in desktop pixels.
QRect displayDevicePixelRect(const DisplayInfo& display, const QRectF& localPoints);

// Diagnostics texts of rectangles, points and sizes: "{{x, y}, {w, h}}", "{x, y}", "{w, h}".
QString diagnosticRectText(const QRectF& rect);
QString diagnosticPointText(const QPointF& point);
QString diagnosticSizeText(const QSizeF& size);
QString diagnosticFlag(bool value);

// "displayID", "displayFrame", "scale" ("%.3f"), "primary".
DiagnosticsMetadata screenshotDiagnosticMetadata(const DisplayInfo& display);
// "id=..,frame=..,scale=..,primary=.." per display, joined with "|".
QString screenshotDiagnosticSummary(const QList<DisplayInfo>& displays);

// The failure of a capture step.
struct ScreenCaptureError {
  enum class Kind {
    displayDisconnected,
    captureFailure,
    captureError,
    displayNotFound,
    permissionDenied
  };
  Kind kind = Kind::captureFailure;
  QString displayName;        // displayDisconnected
  std::optional<Error> cause; // captureFailure
  QString message;            // captureError
  quint32 displayID = 0;      // displayNotFound

  static ScreenCaptureError permissionDenied() { return {Kind::permissionDenied}; }
  static ScreenCaptureError failure(Error cause) {
    return {Kind::captureFailure, {}, std::move(cause)};
  }
  static ScreenCaptureError busy();
  static ScreenCaptureError disconnected(const QString& name) {
    return {Kind::displayDisconnected, name};
  }
  static ScreenCaptureError notFound(quint32 id) { return {Kind::displayNotFound, {}, {}, {}, id}; }
  static ScreenCaptureError error(const QString& message) {
    return {Kind::captureError, {}, {}, message};
  }

  // The user-facing text in the interface language ("截图失败: %@", ...); a captureError's
  // message as it is.
  QString description() const;
  // As an `Error` for the diagnostics' error metadata.
  Error asError() const;
};

template <class T> using CaptureExpected = std::expected<T, ScreenCaptureError>;

// One grabbed display: the image in device pixels (its device pixel ratio is the display's
// scale), when, and of which display.
struct Screenshot {
  QImage image;
  QDateTime captureDate;
  DisplayInfo sourceDisplay;
};

// The application of a window the user picked.
struct CaptureSourceApplicationInfo {
  std::optional<QString> bundleIdentifier;
  std::optional<QString> localizedName;
  bool operator==(const CaptureSourceApplicationInfo&) const = default;
};

// The freeze planner's view of a display.
struct ScreenshotCaptureDisplayTarget {
  quint32 id = 0;
  QRectF frame;
  bool isPrimary = false;
  bool operator==(const ScreenshotCaptureDisplayTarget&) const = default;
};
size_t qHash(const ScreenshotCaptureDisplayTarget& target, size_t seed = 0);

// The display to freeze first: the first whose frame holds the pointer, else the first
// primary, else the first; none for no displays. Pointer and frames are in the same space.
QList<quint32> initialFrozenCaptureDisplays(const QList<ScreenshotCaptureDisplayTarget>& targets,
                                            const QPointF& mouseLocation);

} // namespace olvu
