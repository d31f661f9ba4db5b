#pragma once

#include "model/clipboard_item.h"
#include "quickpaste/commands/quick_paste_preview_rules.h"
#include "quickpaste/panel/quick_paste_preview_sizing_policy.h"

#include <QSizeF>

#include <optional>

namespace olvu {

// What the preview window reads of an item to size itself: picture sizes come from the
// image header alone (a 50-megapixel picture is never decoded for its size).
namespace QuickPastePreviewWindowSizing {

// The picture's size in pixels: the stored bytes of an image item, the file of an image file
// item; none when there is no readable picture.
std::optional<QSizeF> pictureSize(const ClipboardItem& item);
// The kind the window is sized for, `picture` being the item's `pictureSize`. A PDF's page
// size is left out: opening the document is no work for the GUI thread, so the window reads
// it on a worker.
QuickPastePreviewSizingPolicy::PreviewKind previewKind(const ClipboardItem& item,
                                                       const QuickPastePreviewKinds& kinds,
                                                       const std::optional<QSizeF>& picture);
// The kind of a text item of `type` (code, a link or plain text) that starts with `text`: the
// window is sized from the text's start, so a card's shortened text sizes it as the whole does.
QuickPastePreviewSizingPolicy::PreviewKind textKind(ClipboardContentType type, const QString& text);

} // namespace QuickPastePreviewWindowSizing
} // namespace olvu
