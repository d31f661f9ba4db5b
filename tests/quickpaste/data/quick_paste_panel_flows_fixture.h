#pragma once

#include "foundation/manual_clock.h"
#include "platform/fake/fake_workspace.h"
#include "quickpaste/data/quick_paste_panel_flow_context.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_panel_neighbours.h"
#include "quickpaste/data/quick_paste_state.h"
#include "recording_quick_paste_windows_fixture.h"

#include <QStringList>

#include <memory>

namespace olvu::test {

// The neighbours as a log of what the flows asked of them.
class RecordingPanelNeighbours final : public QuickPastePanelNeighbours {
public:
  void attachPetToQuickPaste(QuickPastePanelController&,
                             const std::optional<DisplayInfo>&) override {
    calls << QStringLiteral("attachPet");
  }
  void hideAttachedQuickPastePetForDeferredDetach() override { calls << QStringLiteral("hidePet"); }
  void detachPetFromQuickPaste(const std::optional<DisplayInfo>&) override {
    calls << QStringLiteral("detachPet");
  }
  void setPetAttachmentAnchorHeight(double height) override { petAnchorHeight = height; }
  void refreshPetQuickPasteAttachment(const std::optional<DisplayInfo>& screen,
                                      const QRectF&) override {
    petScreens << (screen ? screen->name : QStringLiteral("none"));
  }
  void showStackPanel() override { calls << QStringLiteral("stack"); }
  void startScreenshotCapture() override { calls << QStringLiteral("screenshot"); }
  void showCalculatorWindow() override { calls << QStringLiteral("calculator"); }
  bool isMainWindowVisible() const override { return mainWindowVisible; }
  bool isPasteAutomationPermissionWindowOpen() const override { return permissionWindowOpen; }
  bool isPermissionGuideOverlayShown() const override { return permissionGuideShown; }
  void terminateWithoutRelaunch() override { calls << QStringLiteral("terminate"); }
  void playShowupSound() override { calls << QStringLiteral("sound"); }
  void pinItem(const ClipboardItem&, const std::optional<QRectF>& frame) override {
    calls << QStringLiteral("pinItem");
    pinFrame = frame;
  }
  void pinImage(const QImage&, const QSize& pixelSize, const QByteArray&,
                const std::optional<QRectF>& frame,
                const std::optional<PinnedImageDownloadPayload>& payload) override {
    calls << QStringLiteral("pinImage(%1x%2)").arg(pixelSize.width()).arg(pixelSize.height());
    pinFrame = frame;
    pinPayload = payload;
  }

  QStringList calls;
  double petAnchorHeight = 0;
  std::optional<QRectF> pinFrame;
  std::optional<PinnedImageDownloadPayload> pinPayload;
  QStringList petScreens;
  bool mainWindowVisible = false;
  bool permissionWindowOpen = false;
  bool permissionGuideShown = false;
};

// A 2560 x 1440 primary display (visible frame 2560 x 1415).
DisplayInfo wideDisplay();
// `count` card snapshots, item 1 newest first.
QList<QuickPasteItemSnapshot> cardSnapshots(int count);

// The panel flows over in-memory windows, a manual clock and a history of `history` cards
// served page by page; `fetches` counts the store reads.
struct QuickPastePanelFlowsRig {
  explicit QuickPastePanelFlowsRig(int historyCount = 120);

  // Runs what waits for the next event-loop turns.
  static void nextTurns();
  // The history the source serves, newest first.
  QList<QuickPasteItemSnapshot> history;
  int fetches = 0;
  QList<QList<QuickPasteItemSnapshot>> preloads;
  QList<std::optional<qint64>> reloads;

  ManualClock clock;
  FakeWorkspace workspace;
  QuickPasteState state;
  QuickPastePanelFlowState flow;
  RecordingPanelNeighbours neighbours;
  RecordingQuickPastePanelController panel;
  RecordingQuickPasteFullscreenBrowserPanelController browser;
  RecordingQuickPasteImagePreviewPanelController preview;
  bool hasPanel = true;
  QList<DisplayInfo> displays{wideDisplay()};
  std::optional<qint64> lastExternalPid;
  QuickPasteSearchModeOrder searchOrder = QuickPasteSearchModes::defaultOrder();
  bool shortcutUsesSpace = false;
  bool lockArmed = false;
  double panelHeight = 635.0 / 3.0;
  std::unique_ptr<QuickPastePanelFlowContext> context;
  std::unique_ptr<QuickPastePanelFlows> flows;
};

} // namespace olvu::test
