#pragma once

#include "model/content_enums.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;

namespace olvu {

// What a card dragged out of Olvu carries, gathered from its stored item.
struct QuickPasteCardDragContent {
  ClipboardContentType type = ClipboardContentType::Text;
  QString text;
  std::optional<QString> filePath;      // a file item's file, when it still exists
  QByteArray imageBytes;                // an image item's stored bytes (any format)
  std::optional<QString> imageFilePath; // the image's PNG copy, once written
  // An image's stored bytes, read only when a drop target asks for the picture and neither
  // `imageBytes` nor a readable PNG copy hold it.
  std::function<QByteArray()> readImageBytes;
};

struct ClipboardItem;
struct QuickPasteItemSnapshot;

// What a card dragged out carries, from its stored item (none when it is gone): a file only
// while it still exists, an image's bytes only from the item.
QuickPasteCardDragContent quickPasteCardDragContent(const QuickPasteItemSnapshot& card,
                                                    const ClipboardItem* item);

namespace QuickPasteCardDragPayload {

inline constexpr double kCornerRadius = 12;
inline constexpr QSizeF kPlaceholderSize{120, 88};

// Text as UTF-8 text/plain; a file as its URI (text/uri-list and the file managers' copy
// list); an image as PNG bytes, plus the PNG file's URI once it exists. An image never
// falls back to the item's text: a drop target would get an empty text instead of a picture.
// Without bytes at hand the picture is offered at once and read when a target asks: from the
// PNG copy, else through `readImageBytes`.
QMimeData* mimeData(const QuickPasteCardDragContent& content);
// PNG bytes for stored image bytes: kept as they are when they already are a PNG.
QByteArray pngBytes(const QByteArray& imageBytes);
// The card's picture with corners of radius 12, transparent outside them; a white rounded
// 120 × 88 placeholder for a card without a picture or size.
QImage roundedImage(const QImage& card);

} // namespace QuickPasteCardDragPayload
} // namespace olvu
