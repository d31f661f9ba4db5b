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

} // namespace QuickPastePreviewWindowSizing
} // namespace olvu
