// The QuickPaste panel's flows on the GUI thread over a 100k-item history: a presentation
// from the prefetched first page and from the store, a hide with the release of the loaded
// lists 2 s later, and the memory the deletion undo stack holds for 30 large images.
#include "peak_memory.h"
#include "quickpaste_history_mix.h"

#include "foundation/manual_clock.h"
#include "platform/fake/fake_workspace.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_loaded_items.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_panel_flow_context.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_panel_siblings.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/data/recording_quick_paste_windows_fixture.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {
using namespace olvu;
using namespace std::chrono_literals;

struct FlowsOver100k {
  FlowsOver100k() : fetcher(*bench::history().context) {
    panel.frameRect = QRectF(80, 10, 1320, 211.667);
    context.reset(new QuickPastePanelFlowContext{
        .clock = clock,
        .workspace = workspace,
        .state = state,
        .flow = flow,
        .siblings = siblings,
        .snapshots = QuickPasteSnapshotSource::from(fetcher),
        .ownBundleId = QStringLiteral("com.brinmoor.olvu"),
        .setupPanelIfNeeded = [this] { return &panel; },
        .panel = [this] { return &panel; },
        .fullscreenBrowser = [this] { return &browser; },
        .builtFullscreenBrowser = [this] { return &browser; },
        .imagePreview = [this] { return &preview; },
        .buildImagePreview = [this] { return &preview; },
        .presentationScreen = [] { return std::optional<DisplayInfo>(); },
        .displays = [] { return QList<DisplayInfo>(); },
        .refreshLastExternalFrontmostApplication = nullptr,
        .lastExternalFrontmostProcessID = [] { return std::optional<qint64>(); },
        .searchModeOrder = [] { return QuickPasteSearchModes::defaultOrder(); },
        .storeSearchModeOrder = nullptr,
        .pasteShortcutUsesSpace = [] { return false; },
        .panelWindowHeight = [] { return 635.0 / 3.0; },
        .lockArmed = [] { return false; },
        .preloadCards = nullptr,
        .preloadRecentAppIcons = nullptr,
        .reloadQuickPasteItems = nullptr});
    flows = std::make_unique<QuickPastePanelFlows>(*context);
  }
  static void settle() {
    for (int turn = 0; turn < 4; ++turn)
      QCoreApplication::processEvents();
  }

  QuickPastePageFetcher fetcher;
  ManualClock clock;
  FakeWorkspace workspace;
  QuickPasteState state;
  QuickPastePanelFlowState flow;
  QuickPastePanelSiblings siblings; // none installed: the flows alone are measured
  RecordingQuickPastePanelController panel;
  RecordingQuickPasteFullscreenBrowserPanelController browser;
  RecordingQuickPasteImagePreviewPanelController preview;
  std::unique_ptr<QuickPastePanelFlowContext> context;
  std::unique_ptr<QuickPastePanelFlows> flows;
};

// GUI-thread time of showQuickPastePanel() up to the window show (the after-show work and
// the preloads run on later turns and are not counted).
void BM_PresentQuickPastePanel100k(benchmark::State& state, bool fromPrefetch) {
  FlowsOver100k rig;
  for (auto _ : state) {
    state.PauseTiming();
    rig.flows->hideQuickPastePanel(QStringLiteral("unspecified"));
    FlowsOver100k::settle(); // the prefetch reads its 31 snapshots
    if (!fromPrefetch)
      rig.flows->loadedItems().scheduleVisibleQuickPasteCollectionsRefresh(false, 0ms);
    rig.clock.advance(1s);
    state.ResumeTiming();
    rig.flows->showQuickPastePanel();
  }
  rig.panel.calls.clear();
  state.counters["shown"] = double(rig.state.displayedItems().size());
}

// A hide, the prefetch it starts (a turn later) and the release 2 s later.
void BM_HideThenRelease100k(benchmark::State& state) {
  FlowsOver100k rig;
  for (auto _ : state) {
    state.PauseTiming();
    rig.flows->showQuickPastePanel();
    rig.clock.advance(1s);
    state.ResumeTiming();
    rig.flows->hideQuickPastePanel(QStringLiteral("unspecified"));
    FlowsOver100k::settle();
    rig.clock.advance(2s);
  }
  rig.panel.calls.clear();
  state.counters["kept"] = double(rig.flows->loadedItems().prefetchedQuickPasteItems().size());
}

// 30 deleted images of 20 MB each on the undo stack: what the stack adds to the process.
void BM_UndoStack30Images20MB(benchmark::State& state) {
  for (auto _ : state) {
    const double before = bench::peakMegabytes();
    QuickPasteDeletionUndo undo({});
    {
      for (int n = 0; n < 30; ++n) {
        ClipboardItem item;
        item.setContentType(ClipboardContentType::Image);
        item.content = QByteArray(20 * 1024 * 1024, char(n));
        undo.recordQuickPasteDeletionForUndo(item);
      } // the deleted items are gone; the stack keeps their bytes
    }
    state.counters["stack_MB"] = bench::peakMegabytes() - before;
    state.counters["entries"] = double(undo.stack().size());
  }
}

BENCHMARK_CAPTURE(BM_PresentQuickPastePanel100k, fromPrefetch, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PresentQuickPastePanel100k, fromStore, false)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HideThenRelease100k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoStack30Images20MB)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
