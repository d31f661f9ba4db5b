#pragma once

#include "model/clipboard_item.h"
#include "platform/pasteboard.h"
#include "quickpaste/commands/paste_format.h"

#include <expected>
#include <functional>
#include <optional>

namespace olvu {

enum class PasteWriteFailure {
  // A text, link or code item without text: nothing to paste.
  EmptyText,
  // A file item (or an image item that refers to a file) whose file is gone and cannot be
  // rebuilt.
  FileMissing,
};

// What goes to the pasteboard for an item, by kind:
// - text, link, code: the text; with PasteFormat::RichText also the stored rich text, as
//   text/rtf, or text/html when it holds HTML (no leading "{\rtf").
// - image without a file: its bytes under their own MIME type (sniffed from the bytes),
//   plus image/png being made (`pendingPng`) unless they are PNG already; bytes of no known
//   type only as that PNG.
// - file, and image with a non-empty `filePath`: the file found by `resolveFile`.
struct PasteboardWritePlan {
  using FileResolver = std::function<std::optional<QString>(const ClipboardItem&)>;

  static std::expected<PasteboardWriteItem, PasteWriteFailure>
  make(const ClipboardItem& item, PasteFormat format, const FileResolver& resolveFile);
  // Rich text that is HTML rather than RTF.
  static bool isHtml(const QByteArray& richText);
  // The item refers to a file (an empty stored path counts as none).
  static bool refersToFile(const ClipboardItem& item);
};

} // namespace olvu
