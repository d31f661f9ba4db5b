/*
 * Builds the rig that drives the panel flows with no real window, store or passing time. The
 * constructor registers the recording siblings and places the fake panel, then fills the flow
 * context with callbacks into the rig's own fields, and creates the flows over that context last.
 * Because the callbacks capture the rig, a test can change a field such as hasPanel or lockArmed
 * at any later point and the next call sees it.
 */
#include "quick_paste_panel_flows_fixture.h"

#include <QCoreApplication>

namespace olvu::test {

DisplayInfo wideDisplay() {
  return {.id = 1,
          .name = QStringLiteral("DP-1"),
          .frame = QRectF(0, 0, 2560, 1440),
          .visibleFrame = QRectF(0, 0, 2560, 1415),
          .scale = 1.0,
          .isPrimary = true};
}

QList<QuickPasteItemSnapshot> cardSnapshots(int count) {
  QList<QuickPasteItemSnapshot> cards;
  for (int n = 1; n <= count; ++n) {
    QuickPasteItemSnapshot card;
    // The number fills the last twelve digits in decimal, padded with zeros, so card 7 ends in
    // 000000000007 and the ids are the same on each run.
    card.id = QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
    card.plainText = QStringLiteral("card %1").arg(n);
    cards << card;
  }
  return cards;
}

namespace {

QuickPasteSnapshotPage pageOf(const QList<QuickPasteItemSnapshot>& all, qint64 offset,
                              qint64 limit) {
  QuickPasteSnapshotPage page;
  page.items = all.mid(offset, limit);
  // This is where the page ends, not the size of the history. Of 120 cards, offset 50 with limit
  // 50 gives 100 and more to come; offset 100 gives 20 cards, 120 and no more.
  page.matchedCount = offset + page.items.size();
  page.hasMore = page.matchedCount < all.size();
  return page;
}

} // namespace

void RecordingPanelSiblings::installAll(QuickPastePanelSiblings& set) {
  set.install<QuickPastePetPerch>(*this);
  set.install<QuickPasteStackPanel>(*this);
  set.install<QuickPasteScreenshots>(*this);
  set.install<QuickPasteCalculator>(*this);
  set.install<QuickPastePinnedWindows>(*this);
  set.install<QuickPasteApplicationShell>(*this);
  set.install<QuickPastePermissionWindows>(*this);
  set.install<QuickPastePanelViews>(*this);
  set.install<QuickPasteImageFiles>(*this);
  set.install<QuickPasteLaunchAtLoginPrompt>(*this);
  set.install<QuickPasteShowupSound>(*this);
}

QuickPastePanelFlowsRig::QuickPastePanelFlowsRig(int historyCount)
    : history(cardSnapshots(historyCount)) {
  siblings.installAll(installed);
  panel.display = wideDisplay();
  panel.frameRect = QRectF(80, 10, 1320, 211.667);
  // These reads answer at once on the calling thread. The background reads are not given here;
  // tests that need them assign them on the context.
  QuickPasteSnapshotSource source{
      .listPage =
          [this](const QuickPasteCategoryFilter&, qint64 offset, qint64 limit) {
            ++fetches;
            return pageOf(history, offset, limit);
          },
      .unfilteredPage =
          [this](qint64 offset, qint64 limit) {
            ++fetches;
            return pageOf(history, offset, limit);
          },
      .batch =
          [this](qint64 offset, qint64 limit) {
            ++fetches;
            return history.mid(offset, limit);
          }};
  // A plain new, since make_unique cannot forward designated initialisers.
  context.reset(new QuickPastePanelFlowContext{
      .clock = clock,
      .workspace = workspace,
      .state = state,
      .flow = flow,
      .siblings = installed,
      .snapshots = std::move(source),
      .ownBundleId = QStringLiteral("com.brinmoor.olvu"),
      .setupPanelIfNeeded = [this] { return hasPanel ? &panel : nullptr; },
      .panel = [this] { return hasPanel ? &panel : nullptr; },
      .fullscreenBrowser = [this] { return &browser; },
      .builtFullscreenBrowser = [this] { return &browser; },
      .imagePreview = [this] { return &preview; },
      .buildImagePreview = [this] { return &preview; },
      .presentationScreen =
          [this] { return displays.isEmpty() ? std::nullopt : std::optional(displays.first()); },
      .displays = [this] { return displays; },
      .refreshLastExternalFrontmostApplication = nullptr,
      .lastExternalFrontmostProcessID = [this] { return lastExternalPid; },
      .searchModeOrder = [this] { return searchOrder; },
      .storeSearchModeOrder =
          [this](const QuickPasteSearchModeOrder& order) { searchOrder = order; },
      .pasteShortcutUsesSpace = [this] { return shortcutUsesSpace; },
      .panelWindowHeight = [this] { return panelHeight; },
      .lockArmed = [this] { return lockArmed; },
      .preloadCards = [this](const QList<QuickPasteItemSnapshot>& cards) { preloads << cards; },
      .preloadRecentAppIcons = nullptr,
      .reloadQuickPasteItems = [this](const QString&, const QuickPasteCategoryFilter&,
                                      std::optional<qint64> minimum,
                                      bool) { reloads << minimum; }});
  flows = std::make_unique<QuickPastePanelFlows>(*context);
  // Dismiss requests of the fake panel run through the real rules. Set once the flows exist,
  // because the handler calls into them.
  panel.setDismissHandler(
      [this](const QString& reason) { flows->handlePanelDismissRequest(reason); });
}

void QuickPastePanelFlowsRig::nextTurns() {
  // Work done in one pass may queue more for a later one, hence several passes. The clock is not
  // advanced here, so steps timed on it stay pending.
  for (int turn = 0; turn < 4; ++turn)
    QCoreApplication::processEvents();
}

} // namespace olvu::test
