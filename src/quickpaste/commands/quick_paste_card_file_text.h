#pragma once

#include "model/content_enums.h"

#include <QString>

#include <optional>

namespace olvu {

// What the file-name and file-path commands know of a card: the card itself, the stored item
// behind it (when it was looked up and found) and, for an image, its PNG copy once written.
struct QuickPasteCardFileFacts {
  ClipboardContentType cardType = ClipboardContentType::Text;
  std::optional<QString> cardResolvedFilePath;
  QString cardPlainText;
  // The stored item's kind; none when it was not found.
  std::optional<ClipboardContentType> storedType;
  // The stored item's own file, for a stored item that is not an image.
  std::optional<QString> storedResolvedFilePath;
  // The image's PNG copy in the paste folder, when written.
  std::optional<QString> imageCopyPath;
};

// A path or name for a card, and whether the image's PNG copy must be written first (the
// command works once it exists).
struct QuickPasteCardFileText {
  std::optional<QString> text;
  bool needsImageCopy = false;
  bool operator==(const QuickPasteCardFileText&) const = default;
};

namespace QuickPasteCardFileTexts {

// The path the path commands paste or copy. An image card whose stored image is found has
// the path of its PNG copy (none until it is written); a found stored item of another kind
// its own file; every other card the path it carries. An empty path is none.
QuickPasteCardFileText path(const QuickPasteCardFileFacts& facts);
// The name the name command pastes: for a file or image card, the last component of the
// path above; without one, the card's trimmed text. Other kinds have none.
QuickPasteCardFileText name(const QuickPasteCardFileFacts& facts);

} // namespace QuickPasteCardFileTexts
} // namespace olvu
