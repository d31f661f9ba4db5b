/*
 * Turns a clipboard item into the description the sizing policy measures: a kind, plus the picture
 * size or text that goes with it. The preview window calls `pictureSize` first and hands the
 * result to `previewKind`, so the picture is not measured twice. Text kinds go through `textKind`,
 * which needs no item and so also serves the loading window.
 */
#include "quickpaste/browser/quick_paste_preview_window_sizing.h"

#include "capture/image_decoding.h"
#include "quickpaste/preview/quick_paste_preview_predicates.h"

namespace olvu::QuickPastePreviewWindowSizing {

using Kind = QuickPastePreviewSizingPolicy::PreviewKind;

std::optional<QSizeF> pictureSize(const ClipboardItem& item) {
  if (item.contentType() == ClipboardContentType::Image) {
    if (const std::optional<QSize> size = ImageDecoding::announcedSize(item.content))
      return QSizeF(*size);
    // An image item stops here: if its bytes announce no size, a stored file is not tried instead.
    return std::nullopt;
  }
  const std::optional<QUrl> url = item.resolvedStoredFileURL();
  if (!url || !QuickPastePreviewPredicates::isImageFile(*url)) return std::nullopt;
  return QuickPastePreviewSizingPolicy::imageFileSize(url->toLocalFile());
}

// The order decides when several flags are set: picture, folder, file or PDF, then text.
Kind previewKind(const ClipboardItem& item, const QuickPastePreviewKinds& kinds,
                 const std::optional<QSizeF>& picture) {
  Kind kind;
  const ClipboardContentType type = item.contentType();
  if (kinds.customImage) {
    kind.type = Kind::Type::Image;
    // A picture of unknown size is laid out as 800 by 600.
    kind.imageSize = picture.value_or(QSizeF(800, 600));
    kind.isFileItemWithPath = type == ClipboardContentType::File;
    return kind;
  }
  if (kinds.folder) {
    kind.type = Kind::Type::Folder;
    return kind;
  }
  if (kinds.quickLookOrPdf) {
    const std::optional<QUrl> url = item.resolvedStoredFileURL();
    if (url && QuickPastePreviewPredicates::isPDFFile(*url)) {
      // The page size stays empty here; the window fills it in, as reading it means opening the
      // document.
      kind.type = Kind::Type::Pdf;
    } else {
      kind.type = Kind::Type::File;
    }
    return kind;
  }
  return textKind(type, QuickPastePreviewPredicates::previewText(item));
}

Kind textKind(ClipboardContentType type, const QString& text) {
  Kind kind;
  switch (type) {
  case ClipboardContentType::Code:
    kind.type = Kind::Type::Code;
    break;
  case ClipboardContentType::Link:
    kind.type = Kind::Type::Link;
    break;
  // Every type other than code and link is sized as plain text.
  default:
    kind.type = Kind::Type::Text;
    break;
  }
  kind.text = text;
  return kind;
}

} // namespace olvu::QuickPastePreviewWindowSizing
