/*
 * Declares the test rig for the panel flows: one recording object that plays the panel's siblings,
 * and a struct that holds the fakes, the answers given to the flows, and the flows themselves. A
 * test sets fields on the rig, calls a flow, moves the clock or lets queued work run with
 * nextTurns(), and then reads the state, the logs and the counters. The flows work through a
 * context whose callbacks lead back into the rig, so the rig must stay in place for as long as
 * they are used.
 */
#pragma once

#include "foundation/manual_clock.h"
#include "platform/fake/fake_workspace.h"
#include "quickpaste/data/quick_paste_panel_flow_context.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_panel_siblings.h"
#include "quickpaste/data/quick_paste_state.h"
#include "recording_quick_paste_windows_fixture.h"

#include <QStringList>

#include <memory>

namespace olvu::test {

// Every sibling of the panel as one log of what the flows asked of them.
class RecordingPanelSiblings final : public QuickPastePetPerch,
                                     public QuickPasteStackPanel,
                                     public QuickPasteScreenshots,
                                     public QuickPasteCalculator,
                                     public QuickPastePinnedWindows,
                                     public QuickPasteApplicationShell,
                                     public QuickPastePermissionWindows,
                                     public QuickPastePanelViews,
                                     public QuickPasteImageFiles,
                                     public QuickPasteLaunchAtLoginPrompt,
                                     public QuickPasteShowupSound {
public:
  // Installs this log as every sibling in `set`.
  void installAll(QuickPastePanelSiblings& set);

  // Tests compare these log words literally and in order, so renaming one or logging an extra call
  // changes what they expect, as in {attachPet, sound}.
  void attach(QuickPastePanelController&, const std::optional<DisplayInfo>&) override {
    calls << QStringLiteral("attachPet");
  }
  void hideForDeferredDetach() override { calls << QStringLiteral("hidePet"); }
  void detach(const std::optional<DisplayInfo>&) override { calls << QStringLiteral("detachPet"); }
  void setAnchorHeight(double height) override { petAnchorHeight = height; }
  // Stays false after attach() as well, so a flow that asks is never told of an attached pet.
  bool isAttached() const override { return false; }
  void scheduleAttachedPositionRefreshes() override {}
  void refreshAttachment(const std::optional<DisplayInfo>& screen, const QRectF&) override {
    // Keeps the name of the display, or "none", so a test can tell whether a missing display was
    // filled in with the panel's own.
    petScreens << (screen ? screen->name : QStringLiteral("none"));
  }
  bool isVisible() const override { return false; }
  void show() override { calls << QStringLiteral("stack"); }
  void startCapture() override { calls << QStringLiteral("screenshot"); }
  void showWindow() override { calls << QStringLiteral("calculator"); }
  bool isMainWindowVisible() const override { return mainWindowVisible; }
  bool isPasteAutomationPermissionWindowOpen() const override { return permissionWindowOpen; }
  bool isPermissionGuideOverlayShown() const override { return permissionGuideShown; }
  void terminateWithoutRelaunch() override { calls << QStringLiteral("terminate"); }
  void clearPasteActionGate() override {}
  void hideRecentAppsDrawer(bool) override {}
  // Counted apart from the log, so comparisons of the whole list of calls are not disturbed by it.
  void hideSystemQuickLookPreview() override { ++quickLookHides; }
  void runDailyCleanupIfNeeded() override {}
  void cancelPending() override {}
  void scheduleIfNeeded() override {}
  void cancel() override {}
  void play() override { calls << QStringLiteral("sound"); }
  void pinItem(const ClipboardItem&, const std::optional<QRectF>& frame) override {
    calls << QStringLiteral("pinItem");
    pinFrame = frame;
  }
  // The image and its bytes are dropped; the entry carries the pixel size, as in
  // pinImage(640x480).
  void pinImage(const QImage&, const QSize& pixelSize, const QByteArray&,
                const std::optional<QRectF>& frame,
                const std::optional<PinnedImageDownloadPayload>& payload) override {
    calls << QStringLiteral("pinImage(%1x%2)").arg(pixelSize.width()).arg(pixelSize.height());
    pinFrame = frame;
    pinPayload = payload;
  }

  QStringList calls;
  double petAnchorHeight = 0;
  int quickLookHides = 0;
  // Frame of the latest pin of either kind. It is empty before the first pin and also after a pin
  // without a frame, so look at the calls to tell these apart.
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
  // The default of 120 cards gives the browser pages of 50, 50 and 20, and leaves more behind the
  // panel's first page of 30.
  explicit QuickPastePanelFlowsRig(int historyCount = 120);

  // Runs what waits for the next event-loop turns.
  static void nextTurns();
  // The history the source serves, newest first.
  QList<QuickPasteItemSnapshot> history;
  int fetches = 0;
  QList<QList<QuickPasteItemSnapshot>> preloads;
  // One entry for each reload asked for, holding just its minimum; the query and the filter are
  // not kept.
  QList<std::optional<qint64>> reloads;

  // The order from here down matters. Members are destroyed from the bottom up, so the flows go
  // first, then the context they were built on, and only then the fakes that both reach.
  ManualClock clock;
  FakeWorkspace workspace;
  QuickPasteState state;
  QuickPastePanelFlowState flow;
  RecordingPanelSiblings siblings;
  QuickPastePanelSiblings installed;
  RecordingQuickPastePanelController panel;
  RecordingQuickPasteFullscreenBrowserPanelController browser;
  RecordingQuickPasteImagePreviewPanelController preview;
  // False makes both panel callbacks answer null.
  bool hasPanel = true;
  // The first entry serves as the presentation screen; an empty list gives none.
  QList<DisplayInfo> displays{wideDisplay()};
  std::optional<qint64> lastExternalPid;
  QuickPasteSearchModeOrder searchOrder = QuickPasteSearchModes::defaultOrder();
  bool shortcutUsesSpace = false;
  bool lockArmed = false;
  // About 211.667, the height of the frame that the constructor gives the panel.
  double panelHeight = 635.0 / 3.0;
  std::unique_ptr<QuickPastePanelFlowContext> context;
  std::unique_ptr<QuickPastePanelFlows> flows;
};

} // namespace olvu::test
