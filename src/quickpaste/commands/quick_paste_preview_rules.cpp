/*
 * Decides what a preview request comes to from facts gathered beforehand, and keeps the preview
 * text size within its limits.
 */
#include "quickpaste/commands/quick_paste_preview_rules.h"

#include <algorithm>
#include <cmath>

namespace olvu::QuickPastePreviewRules {

QuickPastePreviewOutcome show(const QuickPastePreviewKinds& kinds) {
  using O = QuickPastePreviewOutcome;
  if (kinds.fileMissing) return O::FileMissing;
  if (kinds.quickLookOrPdf) {
    if (!kinds.quickLookFileReady) return O::FileMissing;
    // A folder with a ready preview file still falls through to the test that it exists.
    if (!kinds.folder) return O::Show;
  }
  if (kinds.folder) return kinds.folderExists ? O::Show : O::FolderMissing;
  return kinds.textPreviewable || kinds.customImage ? O::Show : O::Close;
}

QuickPastePreviewOutcome toggle(const std::optional<QUuid>& itemID,
                                const QuickPastePreviewKinds& kinds,
                                const QuickPastePreviewScreen& screen) {
  using O = QuickPastePreviewOutcome;
  if (!itemID) return O::Close;
  if (kinds.fileMissing) return O::FileMissing;
  // Tested before the toggle-off checks, though both ways end in Close.
  if (!kinds.isPreviewable()) return O::Close;
  // Space again on the card shown: toggle off.
  if (screen.panelVisible && screen.panelItemID == itemID) return O::Close;
  if (screen.systemVisible && screen.systemItemID == itemID) return O::Close;
  return show(kinds);
}

std::optional<double> textSizeChange(double requested, double current) {
  const double size = std::clamp(requested, kMinTextSize, kMaxTextSize);
  // Compared after clamping: a request for 40 when the size is already 28 clamps to 28 and reports
  // no change. The tolerance absorbs floating-point noise.
  if (std::abs(size - current) <= 0.001) return std::nullopt;
  return size;
}

QString message(QuickPastePreviewOutcome outcome) {
  switch (outcome) {
  case QuickPastePreviewOutcome::FileMissing:
    return QStringLiteral("文件不存在，无法预览");
  case QuickPastePreviewOutcome::FolderMissing:
    return QStringLiteral("文件夹不存在，无法预览");
  default:
    // Show and Close have no message, so the text is empty.
    return {};
  }
}

} // namespace olvu::QuickPastePreviewRules
