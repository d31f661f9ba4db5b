/*
 * Turns a path into plain data for a preview. The loader fills in the file's details first, then
 * picks a decoder by MIME type. A decoder that fails returns an empty optional, which leaves the
 * kind at Details, so the caller gets a usable result either way. The calls share no mutable
 * state.
 */
#include "preview/file_preview_content.h"

#include "capture/document_text/plain_text_decoding.h"
#include "capture/image_decoding.h"
#include "capture/open_pdf.h"
#include "foundation/regular_file.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {

std::optional<QImage> decodedImage(const QString& path) {
  const auto bytes = readRegularFile(path, FilePreviewContent::kMaxImageFileBytes);
  if (!bytes) return std::nullopt;
  ImageDecodeOptions options;
  options.maxPixelSize = FilePreviewContent::kMaxPictureSide;
  return ImageDecoding::decode(*bytes, options);
}

std::optional<QImage> firstPdfPage(const QString& path) {
  const std::unique_ptr<PdfDocument> pdf =
      openBoundedPdf(path, FilePreviewContent::kMaxPdfFileBytes);
  if (!pdf || pdf->pageCount() < 1) return std::nullopt;
  // Turned away here because the scale below divides by the longer side.
  const QSizeF points = pdf->pagePointSize(0);
  if (points.isEmpty()) return std::nullopt;
  // Fits the longer side to the limit, enlarging small pages too: 595 by 842 points has a scale of
  // about 2.43 and renders at 1447 by 2048.
  const double scale =
      FilePreviewContent::kMaxPictureSide / std::max(points.width(), points.height());
  // The short side of a very thin page could round to 0, so each side is at least 1.
  const QSize size(std::max(1, int(std::lround(points.width() * scale))),
                   std::max(1, int(std::lround(points.height() * scale))));
  QImage page = pdf->render(0, size);
  if (page.isNull()) return std::nullopt;
  // Pages without a background of their own are white on paper.
  QImage opaque(page.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  {
    QPainter painter(&opaque);
    painter.drawImage(0, 0, page);
  }
  return opaque;
}

std::optional<QString> textStart(const QString& path) {
  const auto prefix = readRegularFilePrefix(path, FilePreviewContent::kMaxTextBytes);
  if (!prefix) return std::nullopt;
  // The flag tells the decoder that the bytes were cut off, possibly in the middle of a character.
  return decodedPlainText(prefix->bytes, prefix->truncated);
}

} // namespace

FilePreviewContent FilePreviewContent::load(const QString& path) {
  FilePreviewContent content;
  const QFileInfo info(path);
  // fileName() is empty for a path that ends in a slash, such as "/tmp/"; the path then serves as
  // the name.
  content.name = info.fileName().isEmpty() ? path : info.fileName();
  content.isFolder = info.isDir();
  content.modified = info.lastModified();
  const bool regular = !content.isFolder && isRegularFile(path);
  if (regular) content.size = info.size();

  // Only a regular file is opened to sniff its content; anything else is named by its path.
  const QMimeDatabase mimes;
  const QMimeType mime = content.isFolder ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                         : regular        ? mimes.mimeTypeForFile(path)
                                   : mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  content.kindText = mime.comment();
  content.iconName = mime.iconName();
  content.genericIconName = mime.genericIconName();
  if (!regular) return content;

  // Images are tested before text because SVG derives from XML and so from plain text. An SVG that
  // fails to decode therefore shows its details, not its source.
  if (mime.name().startsWith(QLatin1String("image/"))) {
    if (auto image = decodedImage(path)) {
      content.kind = Kind::Image;
      content.image = std::move(*image);
    }
  } else if (mime.inherits(QStringLiteral("application/pdf"))) {
    if (auto page = firstPdfPage(path)) {
      content.kind = Kind::Image;
      content.image = std::move(*page);
    }
  } else if (mime.inherits(QStringLiteral("text/plain"))) {
    if (auto text = textStart(path)) {
      content.kind = Kind::Text;
      content.text = std::move(*text);
    }
  }
  return content;
}

} // namespace olvu
