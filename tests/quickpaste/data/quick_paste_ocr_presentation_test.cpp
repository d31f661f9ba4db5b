/*
 * Shows OCR text through QuickPasteOCRPresentation on top of the panel flows rig and checks the
 * recorded calls, content and frame of the result panel. Text from a screenshot replaces the quick
 * paste panel, while text from an item opens over its card and leaves that panel up.
 */
#include "quick_paste_panel_flows_fixture.h"
#include "quickpaste/data/quick_paste_ocr_presentation.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// The base is built first, so context and flows exist when the presentation takes them. The hook
// reads card at call time, so a test may set it later.
struct OCRRig : QuickPastePanelFlowsRig {
  OCRRig()
      : presentation(*context, *flows,
                     {.localized = nullptr,
                      .cardFrame = [this](const QUuid&, const QRectF&) { return card; },
                      .pointerDisplayVisibleFrame = nullptr}) {}
  std::optional<QRectF> card;
  QuickPasteOCRPresentation presentation;
};

TEST(QuickPasteOCRPresentation, AScreenshotsTextTakesThePanelsPlaceWithoutFocusRestore) {
  OCRRig rig;
  rig.workspace.setRunningApplications(
      {{.identity = {.bundleId = "org.x"}, .processId = 7, .windowId = 70}});
  rig.lastExternalPid = 7;
  rig.flows->showQuickPastePanel();
  rig.presentation.showOCRResultPanelForScreenshotCapture(QStringLiteral("hello"));
  // Lets deferred work run first, so a late focus restore to window 70 would be caught below.
  QuickPastePanelFlowsRig::nextTurns();
  EXPECT_FALSE(rig.flows->isPanelUp());
  EXPECT_FALSE(rig.workspace.activatedWindows().contains(70));
  const RecordingOCRResultPanelController& panel = rig.preview.ocr;
  EXPECT_EQ(panel.calls.mid(panel.calls.size() - 4),
            (QStringList{"hide", "configureContent", "setPanelFrame", "presentPanelNow"}));
  EXPECT_EQ(panel.content.ocrText, "hello");
  EXPECT_EQ(panel.content.emptyStateSystemImage, "text.viewfinder");
  // With y growing upwards, bottom() is the upper edge of the quick paste panel.
  EXPECT_EQ(panel.frameRect.y(), rig.panel.frameRect.bottom() + 7);
}

TEST(QuickPasteOCRPresentation, AnItemsTextOpensOverItsCardAndKeepsThePanel) {
  struct Case {
    std::optional<QString> text;
    // Missing and empty text open nothing, but text of spaces alone does.
    bool presented;
  } cases[] = {{std::nullopt, false}, {QString(), false}, {QStringLiteral("   "), true}};
  for (const Case& c : cases) {
    OCRRig rig;
    rig.flows->showQuickPastePanel();
    rig.card = QRectF(600, 20, 200, 190);
    ClipboardItem item;
    item.ocrText = c.text;
    rig.presentation.showOCRResultForItem(item);
    EXPECT_EQ(rig.preview.ocr.visible, c.presented);
    EXPECT_TRUE(rig.flows->isPanelUp());
  }
  OCRRig second;
  second.presentation.showOCRResultForItem([] {
    ClipboardItem item;
    item.ocrText = QStringLiteral("first");
    return item;
  }());
  const QUuid first = second.preview.ocr.content.presentationID;
  second.presentation.showOCRResultPanelForScreenshotCapture(QStringLiteral("again"));
  // Each showing gets a new id, even on the same result panel.
  EXPECT_NE(second.preview.ocr.content.presentationID, first);
}

} // namespace
} // namespace olvu::test
