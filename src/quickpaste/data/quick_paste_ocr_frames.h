#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace olvu {

// Where and how large the OCR result panel opens, in Olvu's screen space (y up). `visible` is
// the visible frame of the display the panel goes to; none means no display is known and
// the frames are computed in a 1440 x 900 rectangle at the origin.
namespace QuickPasteOCRFrames {

QRectF visibleOrFallback(const std::optional<QRectF>& visible);

// The panel's preferred size for `text`: small for blank text, else grown with the number of
// lines and the QuickPaste panel's width, within a share of the display.
QSizeF preferredOCRResultPanelSize(const QString& text, double quickPastePanelWidth,
                                   const std::optional<QRectF>& visible);
// `size` kept inside the QuickPaste panel's width (`bounds`) and the room above it.
QSizeF constrainedSize(const QSizeF& size, const std::optional<QRectF>& bounds,
                       const std::optional<QRectF>& visible);
// Centred on the display, no larger than it less 12 on each side.
QRectF centeredOCRResultFrame(const QSizeF& preferred, const std::optional<QRectF>& visible);
// A screenshot's text above the QuickPaste panel (`anchor`), centred on it, kept 12 inside
// the display.
QRectF anchoredScreenshotFrame(const QSizeF& size, const QRectF& anchor,
                               const std::optional<QRectF>& visible);
// An item's text above its card (`anchor`), kept inside the QuickPaste panel (`panel`) when
// it fits there, else centred on the panel.
QRectF anchoredItemFrame(const QSizeF& size, const QRectF& anchor, const QRectF& panel,
                         const std::optional<QRectF>& visible);

} // namespace QuickPasteOCRFrames

// The text of a screenshot item: the source name trimmed, else "Image · " and the size.
QString screenshotOCRDescription(qint64 byteCount, const QString& sourceName);
// The application a screenshot came from: the given name, else the source name without a
// trailing "_Screenshot"; none when both are blank.
std::optional<QString> screenshotOCRSourceAppName(const QString& sourceName,
                                                  const std::optional<QString>& fallback);

} // namespace olvu
