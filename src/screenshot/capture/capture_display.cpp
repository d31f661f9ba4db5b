/*
 * Prepares display data for a capture: it converts frames to Qt's global space, maps them to
 * device pixels, and describes displays and capture errors as text. The pixel functions expect
 * frames as captureDisplays returns them, because they scale sizes and local offsets but leave the
 * display's origin as it is. Hashing and the choice of the first display to freeze work on the
 * same kind of frames.
 */
#include "screenshot/capture/capture_display.h"

#include "foundation/app_localization.h"

#include <QHashFunctions>

#include <cmath>

namespace olvu {

QList<DisplayInfo> captureDisplays(const Screens& screens) {
  // One reference rectangle serves every display, which keeps their frames in the right places
  // relative to each other.
  const QRectF reference = screens.primaryQtGeometry();
  QList<DisplayInfo> result = screens.displays();
  for (DisplayInfo& display : result) {
    display.frame = ScreenSpace::toQt(display.frame, reference);
    display.visibleFrame = ScreenSpace::toQt(display.visibleFrame, reference);
  }
  return result;
}

QRect displayDevicePixelRect(const DisplayInfo& display) {
  // The whole display in its own points starts at (0, 0): a 1280 x 720 frame at (1920, 0) with
  // scale 1.5 gives 1920 x 1080 pixels at (1920, 0).
  return displayDevicePixelRect(display, QRectF(QPointF(), display.frame.size()));
}

QRect displayDevicePixelRect(const DisplayInfo& display, const QRectF& local) {
  const double s = display.scale > 0 ? display.scale : 1.0;
  const QPointF origin = display.frame.topLeft();
  // Edges are rounded rather than sizes, so neighbouring rectangles meet without a gap or overlap.
  // At scale 1.5 and origin 0, the spans 0 to 33 and 33 to 67 share the edge 49.5, rounded to 50,
  // and become 50 and 51 pixels wide.
  const double left = std::round(origin.x() + local.left() * s);
  const double top = std::round(origin.y() + local.top() * s);
  const double right = std::round(origin.x() + local.right() * s);
  const double bottom = std::round(origin.y() + local.bottom() * s);
  // A negative extent becomes 0, giving an empty rectangle.
  return QRect(int(left), int(top), std::max(int(right - left), 0), std::max(int(bottom - top), 0));
}

namespace {
QString number(double value) {
  // Negative zero compares equal to 0.0 and is written as "0", not "-0". Other values keep six
  // significant digits: 1234.5678 becomes "1234.57".
  return QString::number(value == 0.0 ? 0.0 : value, 'g', 6);
}
} // namespace

QString diagnosticRectText(const QRectF& r) {
  return QStringLiteral("{{%1, %2}, {%3, %4}}")
      .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

QString diagnosticPointText(const QPointF& p) {
  return QStringLiteral("{%1, %2}").arg(number(p.x()), number(p.y()));
}

QString diagnosticSizeText(const QSizeF& s) {
  return QStringLiteral("{%1, %2}").arg(number(s.width()), number(s.height()));
}

QString diagnosticFlag(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

DiagnosticsMetadata screenshotDiagnosticMetadata(const DisplayInfo& d) {
  return {{QStringLiteral("displayID"), QString::number(d.id)},
          {QStringLiteral("displayFrame"), diagnosticRectText(d.frame)},
          {QStringLiteral("scale"), QString::asprintf("%.3f", d.scale)},
          {QStringLiteral("primary"), diagnosticFlag(d.isPrimary)}};
}

QString screenshotDiagnosticSummary(const QList<DisplayInfo>& displays) {
  QStringList parts;
  for (const DisplayInfo& d : displays)
    parts.append(QStringLiteral("id=%1,frame=%2,scale=%3,primary=%4")
                     .arg(QString::number(d.id), diagnosticRectText(d.frame),
                          QString::asprintf("%.3f", d.scale), diagnosticFlag(d.isPrimary)));
  // No displays give an empty string.
  return parts.join(QLatin1Char('|'));
}

ScreenCaptureError ScreenCaptureError::busy() {
  // The text is translated here, when the error is made; description() later passes it on
  // unchanged.
  return error(AppLocalization::currentString(QStringLiteral("截图进行中")));
}

QString ScreenCaptureError::description() const {
  using AppLocalization::currentFormattedString;
  switch (kind) {
  case Kind::displayDisconnected:
    return currentFormattedString(QStringLiteral("显示器已断开连接: %@"), {displayName});
  case Kind::captureFailure:
    return currentFormattedString(QStringLiteral("截图失败: %@"),
                                  {cause ? cause->description : QString()});
  case Kind::captureError:
    return message;
  case Kind::displayNotFound:
    return currentFormattedString(QStringLiteral("未找到显示器: %@"), {QString::number(displayID)});
  case Kind::permissionDenied:
    return AppLocalization::currentString(QStringLiteral("屏幕录制权限被拒绝"));
  }
  // Reached only by a value outside the enumerators. With no default label, compilers can warn
  // when a new kind lacks a case.
  return {};
}

Error ScreenCaptureError::asError() const {
  // The order must match Kind, whose number is both the error code and the index into this list:
  // displayNotFound is 3 and picks the fourth name.
  static const QStringList names = {
      QStringLiteral("displayDisconnected"), QStringLiteral("captureFailure"),
      QStringLiteral("captureError"), QStringLiteral("displayNotFound"),
      QStringLiteral("permissionDenied")};
  Error error{QStringLiteral("ScreenCaptureError"), qint64(kind), description(),
              QStringLiteral("ScreenCaptureError.") + names.value(int(kind))};
  if (cause) error = error.withUnderlying(*cause);
  return error;
}

namespace {
// +0.0 for -0.0, so equal values hash alike.
double h(double value) {
  return value == 0.0 ? 0.0 : value;
}
} // namespace

size_t qHash(const DisplayInfo& d, size_t seed) {
  // Normalising makes two spellings of one area hash alike: x 100 with width -100 becomes x 0 with
  // width 100.
  const QRectF f = d.frame.normalized();
  const QRectF v = d.visibleFrame.normalized();
  return qHashMulti(seed, d.id, d.name, h(f.x()), h(f.y()), h(f.width()), h(f.height()), h(v.x()),
                    h(v.y()), h(v.width()), h(v.height()), h(d.scale), d.isPrimary);
}

size_t qHash(const ScreenshotCaptureDisplayTarget& t, size_t seed) {
  const QRectF f = t.frame.normalized();
  return qHashMulti(seed, t.id, h(f.x()), h(f.y()), h(f.width()), h(f.height()), t.isPrimary);
}

QList<quint32> initialFrozenCaptureDisplays(const QList<ScreenshotCaptureDisplayTarget>& targets,
                                            const QPointF& mouse) {
  if (targets.isEmpty()) return {};
  // QRectF::contains counts the edges as inside, so a pointer on a border shared by two displays
  // picks whichever is listed first.
  for (const ScreenshotCaptureDisplayTarget& t : targets)
    if (t.frame.contains(mouse)) return {t.id};
  // Reached when the pointer is in no frame, such as the empty corner beside displays of different
  // heights.
  for (const ScreenshotCaptureDisplayTarget& t : targets)
    if (t.isPrimary) return {t.id};
  return {targets.front().id};
}

} // namespace olvu
