// The stack panel on the GUI thread over the 100k-item history: from the toggle to its first
// painted frame (the 20 newest entries, every thumbnail warm in memory, so no placeholder is
// drawn), a raw Control release to the paste call, and one frame of a reorder drag over 500
// entries (the drop index recomputed, the list laid out and painted).
#include "features/stack/stack_panel_controller.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "quickpaste_history_mix.h"
#include "store/clipboard_item_lookup.h"

#include "paint_watch.h"

#include <QCoreApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

using namespace olvu;

using bench::PaintWatch;

struct Stack {
  Stack() {
    warm = QImage(240, 180, QImage::Format_RGB32);
    warm.fill(Qt::darkCyan);
    commands.setWindow(&controller);
  }
  persistence::ModelContext& context = *bench::history().context;
  StackList list{
      [this](const QUuid& id) { return ClipboardItemLookup::clipboardItem(context, id); }};
  StackState state;
  QImage warm;
  int pastes = 0;
  int coldThumbnails = 0;
  // What the stack seeds with instead of the newest items.
  std::optional<std::vector<StoredClipboardItem>> seedItems;
  FakePanelWindowSystem windowSystem;
  FakeGlobalPointerMonitor rawInput;
  StackPanelCommands commands{
      list, state,
      StackPanelCommands::Host{{},
                               {},
                               [this](int limit) {
                                 return seedItems ? *seedItems
                                                  : ClipboardItemLookup::recentClipboardItems(
                                                        context, limit);
                               },
                               {},
                               [this](const ClipboardItem&, PasteFormat) { ++pastes; },
                               {},
                               {},
                               {}}};
  // The thumbnail cache with every image warm: answers before the call returns.
  StackPanelController controller{commands,
                                  {windowSystem,
                                   &rawInput,
                                   [] { return QList<QRect>{QRect(0, 0, 1920, 1080)}; },
                                   [] { return QRect(0, 0, 1920, 1080); },
                                   [this](const StoredClipboardItem&, QObject*,
                                          std::function<void(const QImage&)> done) { done(warm); },
                                   {},
                                   nullptr}};
};

void waitForPaint(PaintWatch& watch) {
  while (!watch.painted)
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The 20 newest image items of the history, read once.
std::vector<StoredClipboardItem> newestImages(persistence::ModelContext& context) {
  std::vector<StoredClipboardItem> images;
  for (int limit = 200; images.size() < 20 && limit <= 200'000; limit *= 4) {
    images.clear();
    for (const StoredClipboardItem& item :
         ClipboardItemLookup::recentClipboardItems(context, limit))
      if (item->contentType() == ClipboardContentType::Image && images.size() < 20)
        images.push_back(item);
  }
  return images;
}

// `imagesOnly`: the stack seeds with 20 image entries, every one warm in the thumbnail cache.
void toggleToFirstFrame(benchmark::State& state, bool imagesOnly) {
  Stack stack;
  if (imagesOnly) {
    stack.seedItems = newestImages(stack.context);
    if (stack.seedItems->size() < 20) state.SkipWithError("fewer than 20 images in the history");
  }
  PaintWatch watch;
  stack.controller.view()->list()->viewport()->installEventFilter(&watch);
  int images = 0;
  for (auto _ : state) {
    watch.painted = false;
    stack.commands.toggle();
    waitForPaint(watch);
    state.PauseTiming();
    images = 0;
    for (const auto& item : stack.list.items())
      images += !stack.controller.view()->list()->shownThumbnail(item->id).isNull();
    stack.commands.toggle();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(stack.list.items().size());
  state.counters["thumbnails_at_first_frame"] = images;
}

void BM_StackToggleToFirstFrame(benchmark::State& state) {
  toggleToFirstFrame(state, false);
}
BENCHMARK(BM_StackToggleToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_StackToggleToFirstFrame20Images(benchmark::State& state) {
  toggleToFirstFrame(state, true);
}
BENCHMARK(BM_StackToggleToFirstFrame20Images)->Unit(benchmark::kMillisecond);

void BM_StackControlReleaseToPaste(benchmark::State& state) {
  Stack stack;
  stack.commands.show();
  QCoreApplication::processEvents();
  constexpr quint32 kControl = StackPanelControlPasteTriggerState::kLeftControl;
  for (auto _ : state) {
    state.PauseTiming();
    stack.rawInput.pressKey(kControl);
    state.ResumeTiming();
    stack.rawInput.releaseKey(kControl);
  }
  if (stack.pastes != static_cast<int>(state.iterations())) state.SkipWithError("missed a paste");
}
BENCHMARK(BM_StackControlReleaseToPaste)->Unit(benchmark::kMicrosecond);

void BM_StackReorderDragFrame(benchmark::State& state) {
  Stack stack;
  stack.commands.show();
  stack.list.seed(ClipboardItemLookup::recentClipboardItems(stack.context, 500));
  StackListView* view = stack.controller.view()->list();
  QCoreApplication::processEvents();
  const QUuid dragged = stack.list.ids().front();
  view->beginHandleDrag(dragged, view->handleRect(dragged).center());
  int step = 0;
  for (auto _ : state) {
    // The pointer sweeps over the visible rows, so the drop index changes on most frames.
    view->handleHandleDrag(QPointF(12, (step++ * 37) % view->viewport()->height()));
    view->viewport()->repaint();
  }
  view->finishHandleDrag();
  state.counters["entries"] = double(stack.list.items().size());
}
BENCHMARK(BM_StackReorderDragFrame)->Unit(benchmark::kMillisecond);

} // namespace
