/*
 * Turns a card into the data and the picture of a drag. quickPasteCardDragContent gathers what the
 * card holds, mimeData chooses the offered formats by content type, and roundedImage draws what
 * follows the pointer. An image without bytes at hand goes through DeferredPngMimeData, which
 * names the PNG format at once and fetches the bytes through pngOf on request.
 */
#include "quickpaste/browser/quick_paste_card_drag_payload.h"

#include "capture/raster_image_encoding.h"
#include "model/clipboard_item.h"
#include "model/quick_paste_item_snapshot.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <cmath>

namespace olvu {

QuickPasteCardDragContent quickPasteCardDragContent(const QuickPasteItemSnapshot& card,
                                                    const ClipboardItem* item) {
  QuickPasteCardDragContent content;
  content.type = card.contentType;
  content.text = item ? item->plainText : card.plainText;
  const auto path = card.resolvedFilePath;
  // Left without a path, a file card is offered by mimeData as its text.
  if (card.contentType == ClipboardContentType::File && path && QFileInfo::exists(*path))
    content.filePath = *path;
  if (card.contentType == ClipboardContentType::Image && item) content.imageBytes = item->content;
  return content;
}

} // namespace olvu

namespace olvu::QuickPasteCardDragPayload {
namespace {

void setFileUrl(QMimeData& mime, const QString& path) {
  const QUrl url = QUrl::fromLocalFile(path);
  mime.setUrls({url});
  // GNOME's and its followers' file managers paste files dropped with this list.
  mime.setData(QStringLiteral("x-special/gnome-copied-files"),
               QByteArray("copy\n") + url.toEncoded());
}

const QString kPng = QStringLiteral("image/png");

// Offers image/png from the start of a drag and reads it when a drop target asks, once.
class DeferredPngMimeData final : public QMimeData {
public:
  explicit DeferredPngMimeData(std::function<QByteArray()> read) : read_(std::move(read)) {}

  bool hasFormat(const QString& format) const override {
    return format == kPng || QMimeData::hasFormat(format);
  }
  QStringList formats() const override {
    QStringList list = QMimeData::formats();
    // Put first, so PNG is listed ahead of the file URI that mimeData may add.
    if (!list.contains(kPng)) list.prepend(kPng);
    return list;
  }

protected:
  QVariant retrieveData(const QString& format, QMetaType type) const override {
    if (format != kPng) return QMimeData::retrieveData(format, type);
    // The optional tells "not read yet" from "read and empty", so a failed read is not tried
    // again.
    if (!png_) png_ = read_();
    return *png_;
  }

private:
  std::function<QByteArray()> read_;
  mutable std::optional<QByteArray> png_;
};

// A copy that cannot be opened or turned into PNG falls through to the reader.
QByteArray pngOf(const std::optional<QString>& copy, const std::function<QByteArray()>& read) {
  if (copy) {
    QFile file(*copy);
    if (file.open(QIODevice::ReadOnly)) {
      QByteArray png = pngBytes(file.readAll());
      if (!png.isEmpty()) return png;
    }
  }
  return read ? pngBytes(read()) : QByteArray();
}

} // namespace

QByteArray pngBytes(const QByteArray& imageBytes) {
  // Bytes that give no PNG become an empty array, which the callers here take as no picture.
  return RasterImageEncoding::pngOf(imageBytes).value_or(QByteArray());
}

QMimeData* mimeData(const QuickPasteCardDragContent& content) {
  // Deferring needs a source to read from later. An image with neither bytes nor source gets a
  // plain object with no formats at all. The result has no parent, so the caller takes it over.
  const bool deferred = content.type == ClipboardContentType::Image &&
                        content.imageBytes.isEmpty() &&
                        (content.imageFilePath || content.readImageBytes);
  QMimeData* mime =
      deferred
          ? new DeferredPngMimeData([copy = content.imageFilePath, read = content.readImageBytes] {
              return pngOf(copy, read);
            })
          : new QMimeData;
  switch (content.type) {
  case ClipboardContentType::File:
    if (content.filePath) {
      setFileUrl(*mime, *content.filePath);
      return mime;
    }
    break;
  case ClipboardContentType::Image: {
    if (!deferred) {
      const QByteArray png = pngBytes(content.imageBytes);
      if (!png.isEmpty()) mime->setData(kPng, png);
    }
    if (content.imageFilePath) setFileUrl(*mime, *content.imageFilePath);
    return mime;
  }
  default:
    break;
  }
  mime->setData(QStringLiteral("text/plain;charset=utf-8"), content.text.toUtf8());
  mime->setData(QStringLiteral("text/plain"), content.text.toUtf8());
  return mime;
}

QImage roundedImage(const QImage& card) {
  const bool placeholder = card.isNull() || card.width() <= 1 || card.height() <= 1;
  const qreal ratio = placeholder ? 1 : card.devicePixelRatio();
  // Pixels over the ratio give points: 480 × 352 pixels at ratio 2 are 240 × 176 points, and the
  // output is again 480 × 352 pixels.
  const QSizeF points = placeholder ? kPlaceholderSize : QSizeF(card.size()) / ratio;
  QImage out(int(std::ceil(points.width() * ratio)), int(std::ceil(points.height() * ratio)),
             QImage::Format_ARGB32_Premultiplied);
  // Set before the painter opens, so the drawing below, the corner radius included, is measured in
  // points.
  out.setDevicePixelRatio(ratio);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(QPointF(), points), kCornerRadius, kCornerRadius);
  if (placeholder) {
    painter.fillPath(outline, QColor(255, 255, 255, int(0.92 * 255)));
  } else {
    painter.setClipPath(outline);
    painter.drawImage(QRectF(QPointF(), points), card);
  }
  return out;
}

} // namespace olvu::QuickPasteCardDragPayload
