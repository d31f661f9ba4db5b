#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// How an item can be previewed, as the preview view's predicates and the file system say.
struct QuickPastePreviewKinds {
  bool fileMissing = false;        // a file item whose file is gone
  bool quickLookOrPdf = false;     // embedded file or PDF preview
  bool quickLookFileReady = false; // a preview file could be produced
  bool folder = false;
  bool folderExists = false;
  bool customImage = false;
  bool textPreviewable = false; // text, link, code

  bool isPreviewable() const { return quickLookOrPdf || folder || customImage || textPreviewable; }
};

// What showing an item's preview comes to.
enum class QuickPastePreviewOutcome {
  Show,
  // Close the previews and show the message.
  FileMissing,   // "文件不存在，无法预览"
  FolderMissing, // "文件夹不存在，无法预览"
  // Close the previews, show nothing.
  Close,
};

// The previews on screen when Space toggles.
struct QuickPastePreviewScreen {
  bool panelVisible = false;
  std::optional<QUuid> panelItemID;
  bool systemVisible = false; // visible and not being closed
  std::optional<QUuid> systemItemID;
};

namespace QuickPastePreviewRules {

inline constexpr double kMinTextSize = 12;
inline constexpr double kMaxTextSize = 28;

QuickPastePreviewOutcome show(const QuickPastePreviewKinds& kinds);
// Space on the selected card: its item id and kinds (none when the card's item is gone).
QuickPastePreviewOutcome toggle(const std::optional<QUuid>& itemID,
                                const QuickPastePreviewKinds& kinds,
                                const QuickPastePreviewScreen& screen);
// The text size to store, or none when it does not differ from the current one.
std::optional<double> textSizeChange(double requested, double current);
QString message(QuickPastePreviewOutcome outcome);

} // namespace QuickPastePreviewRules
} // namespace olvu
