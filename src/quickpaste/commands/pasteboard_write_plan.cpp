#include "quickpaste/commands/pasteboard_write_plan.h"

#include "capture/raster_image_encoding.h"

namespace olvu {

bool PasteboardWritePlan::isHtml(const QByteArray& richText) {
  return !richText.trimmed().startsWith("{\\rtf");
}

bool PasteboardWritePlan::refersToFile(const ClipboardItem& item) {
  switch (item.contentType()) {
  case ClipboardContentType::File:
    return true;
  case ClipboardContentType::Image:
    return item.filePath && !item.filePath->isEmpty();
  default:
    return false;
  }
}

std::expected<PasteboardWriteItem, PasteWriteFailure>
PasteboardWritePlan::make(const ClipboardItem& item, PasteFormat format,
                          const FileResolver& resolveFile) {
  PasteboardWriteItem write;
  if (refersToFile(item)) {
    const std::optional<QString> path = resolveFile(item);
    if (!path) return std::unexpected(PasteWriteFailure::FileMissing);
    write.filePaths = {*path};
    return write;
  }
  switch (item.contentType()) {
  case ClipboardContentType::Image: {
    // Bytes go out only under the type they declare; bytes of no known type would mislead a
    // receiver as image/png, so then only the PNG made from them (if they decode) is offered.
    const std::optional<QString> type = RasterImageEncoding::contentType(item.content);
    if (type) write.image = PasteboardImage{*type, item.content};
    if (type != QLatin1String(PasteboardType::Png))
      write.pendingPng = std::make_shared<PendingPasteboardData>();
    return write;
  }
  default:
    break;
  }
  if (item.plainText.isEmpty()) return std::unexpected(PasteWriteFailure::EmptyText);
  write.text = item.plainText;
  if (format == PasteFormat::RichText && item.richTextData && !item.richTextData->isEmpty()) {
    if (isHtml(*item.richTextData))
      write.html = item.richTextData;
    else
      write.rtf = item.richTextData;
  }
  return write;
}

} // namespace olvu
