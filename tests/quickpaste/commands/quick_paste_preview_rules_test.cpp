/*
 * Checks which outcome a preview request gets from the selected card, the kinds of content it
 * offers and what is already on screen, and then the bounds on the preview text size. The rows fix
 * a precedence: a missing file is reported even while the panel shows that very card, and asking
 * again for a card already shown closes it.
 */
#include "quickpaste/commands/quick_paste_preview_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace olvu {
namespace {

using O = QuickPastePreviewOutcome;
namespace R = QuickPastePreviewRules;

TEST(QuickPastePreviewRulesTest, ShowAndToggle) {
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
  QuickPastePreviewKinds text;
  text.textPreviewable = true;
  // Just the kind is set and fileMissing stays false, yet the expected outcome is still
  // FileMissing.
  QuickPastePreviewKinds pdfWithoutFile;
  pdfWithoutFile.quickLookOrPdf = true;
  QuickPastePreviewKinds goneFolder;
  goneFolder.folder = true;
  QuickPastePreviewKinds goneFile;
  goneFile.fileMissing = true;
  const QuickPastePreviewKinds plainFile;
  QuickPastePreviewScreen showingA;
  showingA.panelVisible = true;
  showingA.panelItemID = a;
  QuickPastePreviewScreen systemA;
  systemA.systemVisible = true;
  systemA.systemItemID = a;
  const struct {
    const char* name;
    std::optional<QUuid> item;
    QuickPastePreviewKinds kinds;
    QuickPastePreviewScreen screen;
    O outcome;
  } rows[] = {
      {"space opens", a, text, {}, O::Show},
      {"space again closes", a, text, showingA, O::Close},
      {"the preview follows to another card", b, text, showingA, O::Show},
      {"system preview of the same card closes", a, text, systemA, O::Close},
      {"deleted file", a, goneFile, showingA, O::FileMissing},
      {"gone folder", a, goneFolder, {}, O::FolderMissing},
      {"no preview file", a, pdfWithoutFile, {}, O::FileMissing},
      {"nothing to preview", a, plainFile, showingA, O::Close},
      {"no selection", std::nullopt, text, showingA, O::Close},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(R::toggle(row.item, row.kinds, row.screen), row.outcome);
  }
  EXPECT_EQ(R::message(O::FolderMissing), QStringLiteral("文件夹不存在，无法预览"));
}

TEST(QuickPastePreviewRulesTest, TextSize) {
  // Sizes are held between 12 and 28. The second argument is the current size: 16.0005 against 16
  // is too small a step to count, so there is no new size to apply.
  EXPECT_EQ(R::textSizeChange(11.5, 16), 12);
  EXPECT_EQ(R::textSizeChange(30, 16), 28);
  EXPECT_EQ(R::textSizeChange(16.0005, 16), std::nullopt);
  EXPECT_EQ(R::textSizeChange(17, 16), 17);
}

} // namespace
} // namespace olvu
