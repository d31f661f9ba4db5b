// The QuickPaste panel summoned in the running program as a user summons it, seen from another
// X client: it presses Super+Shift+V through XTest and times, from the press, the MapNotify of
// the panel's frame and the program's first drawing in its window (DAMAGE on that window, raw
// rectangles: what a compositor would see), then presses the key again and waits for the
// unmap. `BM_ColdSummon` starts the release `olvu` afresh each iteration and
// summons once a few seconds after ready (the outside check's road); `BM_WarmSummon` summons
// one started instance again and again, with the processor time the process spends per summons
// (show, hide and 1.5 s of rest), with the desktop pet and without, and while idle. RSS counters
// are the process's resident set 5 s after ready. Needs DISPLAY with a window manager
// (scripts/xvfb-session; olvu_start_private_display). `BM_FirstCapture` watches the same way
// the first region capture after a start: Ctrl+Alt+C to the overlay's map and first drawing;
// `BM_WarmCapture` the captures after it.
#include "platform/linux/x11_connection.h"
#include "running_olvu.h"
#include "xtest_keys.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QThread>
#include <benchmark/benchmark.h>

#include <xcb/damage.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace olvu {
namespace {

constexpr quint32 kXkSuperL = 0xffeb, kXkShiftL = 0xffe1, kXkControlL = 0xffe3, kXkAltL = 0xffe9,
                  kXkEscape = 0xff1b;
// Frames narrower than this are the pet's and the paws' windows, not the panel.
constexpr int kPanelMinimumWidth = 400;
// A drawing counts as the panel's first frame when it covers at least this much of its width
// (the search prompt's frames are narrower).
constexpr int kDrawingMinimumWidth = 200;

struct SummonTimes {
  double mappedMs = -1;
  double drawnMs = -1;
};

// The other client: presses keys, watches maps on the root window and drawings in the panel's
// (or another wide window's, such as a capture's overlay).
class PanelWatcher {
public:
  using KeySyms = std::vector<xcb_keysym_t>;
  static inline const KeySyms kPanelKeys = {kXkSuperL, kXkShiftL, 'v'};

  PanelWatcher() : symbols_(xcb_key_symbols_alloc(x11_.get())) {
    xcb_connection_t* c = x11_.get();
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, x11_.root(), XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (damage && damage->present) {
      xcb_discard_reply(c, xcb_damage_query_version(c, 1, 1).sequence);
      damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    }
    xcb_flush(c);
    // The server switches the keyboard's keymap to the XTest device at its first key, and a
    // combination typed as that first key is not matched: one key of its own goes first.
    press({kXkShiftL});
    drain(100);
  }
  ~PanelWatcher() { xcb_key_symbols_free(symbols_); }
  bool hasDamage() const { return damageEvent_ >= 0; }

  // Presses the hot key and waits up to 15 s for the panel's frame to map and draw (a capture
  // of a very large screen on a loaded machine takes seconds). A capture's overlay is taken
  // as drawn when the probe's pixel on the screen changes (`placeProbe` first).
  SummonTimes summon(const KeySyms& keys = kPanelKeys) {
    drain(0);
    SummonTimes times;
    QElapsedTimer since;
    since.start();
    press(keys);
    std::optional<QRect> frame;
    const std::optional<quint32> probeBefore = probePixel();
    waitEvents(
        since, 15000,
        [&](xcb_generic_event_t* event) {
          const int type = event->response_type & 0x7f;
          if (type == XCB_MAP_NOTIFY && !frame) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const QRect geometry = frameGeometry(map->window);
            if (geometry.width() >= kPanelMinimumWidth) {
              times.mappedMs = double(since.nsecsElapsed()) / 1e6;
              frame = geometry;
              panel_ = map->window;
              watchDrawingsIn(map->window);
            }
          } else if (type == damageEvent_ && frame) {
            const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            if (damage->drawable == client_ && damage->area.width >= kDrawingMinimumWidth)
              times.drawnMs = double(since.nsecsElapsed()) / 1e6;
          }
          return times.drawnMs >= 0 || (frame && !hasDamage() && !probeBefore);
        },
        [&] {
          if (!frame || !probeBefore || times.drawnMs >= 0) return false;
          if (probePixel() == probeBefore) return false;
          times.drawnMs = double(since.nsecsElapsed()) / 1e6;
          return true;
        });
    return times;
  }
  // A small window of one colour at the top-left corner of the screen, under whatever the
  // program shows there: an overlay that dims the screen changes its pixel as it draws (an
  // override-redirect window with no background of its own changes nothing on the screen
  // until it draws, so the map alone does not).
  void placeProbe() {
    xcb_connection_t* c = x11_.get();
    probe_ = xcb_generate_id(c);
    const uint32_t values[] = {0x00c81e78u, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe_, x11_.root(), 0, 0, 40, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, probe_);
    xcb_flush(c);
    drain(200);
  }
  // Presses the hot key again (or `keys`) and waits for the panel's frame to unmap.
  bool dismiss(const KeySyms& keys = kPanelKeys) {
    QElapsedTimer since;
    since.start();
    press(keys);
    bool unmapped = false;
    waitEvents(since, 5000, [&](xcb_generic_event_t* event) {
      const auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
      unmapped = (event->response_type & 0x7f) == XCB_UNMAP_NOTIFY && unmap->window == panel_;
      return unmapped;
    });
    return unmapped;
  }
  void drain(int forMs) {
    QElapsedTimer since;
    since.start();
    waitEvents(since, forMs, [](xcb_generic_event_t*) { return false; });
  }

private:
  xcb_keycode_t keycode(xcb_keysym_t keysym) {
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    free(codes);
    return code;
  }
  void press(const KeySyms& keysyms) {
    std::vector<xcb_keycode_t> keys;
    for (xcb_keysym_t keysym : keysyms)
      keys.push_back(keycode(keysym));
    bench::pressKeys(x11_.get(), keys);
  }
  // Drawings are watched in the program's own window, not on the root: the window manager's
  // frame is filled by the server as it maps, before the program has drawn anything. The
  // window keeps its id from one showing to the next, so one watch serves them all.
  void watchDrawingsIn(xcb_window_t frame) {
    if (!hasDamage()) return;
    xcb_connection_t* c = x11_.get();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr);
    if (!tree) return;
    xcb_window_t largest = frame;
    int largestArea = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      const QRect child = frameGeometry(children[i]);
      if (child.width() * child.height() > largestArea) {
        largestArea = child.width() * child.height();
        largest = children[i];
      }
    }
    free(tree);
    if (largest == client_) return;
    client_ = largest;
    xcb_damage_create(c, xcb_generate_id(c), client_, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(c);
  }
  QRect frameGeometry(xcb_window_t window) {
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(x11_.get(), xcb_get_geometry(x11_.get(), window), nullptr);
    if (!reply) return {};
    const QRect rect(reply->x, reply->y, reply->width, reply->height);
    free(reply);
    return rect;
  }
  // The probe's pixel as the screen shows it (none without a probe).
  std::optional<quint32> probePixel() {
    if (probe_ == XCB_WINDOW_NONE) return std::nullopt;
    xcb_connection_t* c = x11_.get();
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x11_.root(), 20, 20, 1, 1, ~0u), nullptr);
    if (!reply) return std::nullopt;
    std::optional<quint32> pixel;
    if (xcb_get_image_data_length(reply) >= 4)
      pixel = *reinterpret_cast<const quint32*>(xcb_get_image_data(reply)) & 0xffffffu;
    free(reply);
    return pixel;
  }
  // `poll` (when given) runs every 2 ms between events; true ends the wait.
  template <typename Handle>
  void waitEvents(const QElapsedTimer& since, int limitMs, Handle handle,
                  std::function<bool()> poll = {}) {
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(x11_.get())) {
        const bool done = handle(event);
        free(event);
        if (done) return;
      }
      if (poll && poll()) return;
      const qint64 left = limitMs - since.elapsed();
      if (left <= 0) return;
      pollfd fd{xcb_get_file_descriptor(x11_.get()), POLLIN, 0};
      ::poll(&fd, 1, int(std::min<qint64>(left, poll ? 2 : 50)));
    }
  }

  X11Connection x11_;
  xcb_key_symbols_t* symbols_;
  int damageEvent_ = -1;
  xcb_window_t panel_ = XCB_WINDOW_NONE;
  xcb_window_t client_ = XCB_WINDOW_NONE;
  xcb_window_t probe_ = XCB_WINDOW_NONE;
};

using bench::RunningOlvu;

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::ranges::sort(values);
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
double longest(const std::vector<double>& values) {
  return values.empty() ? -1 : *std::ranges::max_element(values);
}

bool needsDisplay(benchmark::State& state) {
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) return false;
  state.SkipWithError("needs an X display");
  return true;
}

// One fresh start per iteration: `show` pressed `afterReadyMs` after ready, `hide` 0.3 s
// after the drawing. `rss_5s_MB` is the resident set 5 s after ready, before the summons when
// that comes later.
struct FreshStartSummons {
  PanelWatcher::KeySyms show;
  PanelWatcher::KeySyms hide;
  qint64 afterReadyMs;
  bool probe = false;
};

void runFreshStartSummons(benchmark::State& state, const FreshStartSummons& how) {
  if (needsDisplay(state)) return;
  PanelWatcher watcher;
  if (how.probe) watcher.placeProbe();
  std::vector<double> mapped, drawn, rss;
  for (auto _ : state) {
    RunningOlvu olvu(static_cast<int>(state.range(0)));
    if (!olvu.ready()) {
      state.SkipWithError("olvu did not report ready");
      return;
    }
    QElapsedTimer sinceReady;
    sinceReady.start();
    const auto sleepUntil = [&](qint64 ms) {
      QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, ms - sinceReady.elapsed())));
    };
    if (how.afterReadyMs >= 5000) {
      sleepUntil(5000);
      rss.push_back(olvu.rssMB());
    }
    sleepUntil(how.afterReadyMs);
    watcher.drain(0);
    const SummonTimes times = watcher.summon(how.show);
    state.SetIterationTime(std::max(times.drawnMs, times.mappedMs) / 1e3);
    mapped.push_back(times.mappedMs);
    drawn.push_back(times.drawnMs);
    QThread::msleep(300);
    watcher.dismiss(how.hide);
    if (how.afterReadyMs < 5000) {
      sleepUntil(5000);
      rss.push_back(olvu.rssMB());
    }
  }
  state.counters["mapped_ms"] = median(mapped);
  state.counters["drawn_ms"] = median(drawn);
  state.counters["drawn_max_ms"] = longest(drawn);
  state.counters["rss_5s_MB"] = median(rss);
}

// The first summons 3 s after ready, as the outside check does.
void BM_ColdSummon(benchmark::State& state) {
  runFreshStartSummons(state, {PanelWatcher::kPanelKeys, PanelWatcher::kPanelKeys, 3000});
}
BENCHMARK(BM_ColdSummon)
    ->Arg(0)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The first region capture after a start, 6 s after ready (the deferred warm-up has run):
// Ctrl+Alt+C to the overlay's map and its first drawing (the dimmed screen), then Escape.
void BM_FirstCapture(benchmark::State& state) {
  runFreshStartSummons(state, {{kXkControlL, kXkAltL, 'c'}, {kXkEscape}, 6000, true});
}
BENCHMARK(BM_FirstCapture)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Region captures of one started instance after its first: Ctrl+Alt+C to the overlay's map and
// first drawing, Escape after 0.3 s, 1.5 s of rest (the kept overlay serves again). The first
// capture after the start (6 s after ready) is in `first_drawn_ms`; `rss_before_MB` is the
// resident set before it and `rss_15s_after_MB` 15 s after the last capture ended.
void BM_WarmCapture(benchmark::State& state) {
  if (needsDisplay(state)) return;
  const PanelWatcher::KeySyms capture = {kXkControlL, kXkAltL, 'c'}, escape = {kXkEscape};
  PanelWatcher watcher;
  watcher.placeProbe();
  RunningOlvu olvu(static_cast<int>(state.range(0)));
  if (!olvu.ready()) {
    state.SkipWithError("olvu did not report ready");
    return;
  }
  watcher.drain(6000);
  const double rssBefore = olvu.rssMB();
  const SummonTimes first = watcher.summon(capture);
  QThread::msleep(300);
  if (!watcher.dismiss(escape)) {
    state.SkipWithError("the overlay did not go");
    return;
  }
  std::vector<double> mapped, drawn;
  for (auto _ : state) {
    watcher.drain(1500);
    const SummonTimes times = watcher.summon(capture);
    state.SetIterationTime(std::max(times.drawnMs, times.mappedMs) / 1e3);
    mapped.push_back(times.mappedMs);
    drawn.push_back(times.drawnMs);
    QThread::msleep(300);
    watcher.dismiss(escape);
  }
  watcher.drain(15000);
  state.counters["first_mapped_ms"] = first.mappedMs;
  state.counters["first_drawn_ms"] = first.drawnMs;
  state.counters["mapped_ms"] = median(mapped);
  state.counters["drawn_ms"] = median(drawn);
  state.counters["drawn_max_ms"] = longest(drawn);
  state.counters["rss_before_MB"] = rssBefore;
  state.counters["rss_15s_after_MB"] = olvu.rssMB();
}
BENCHMARK(BM_WarmCapture)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Summons of one instance, each followed by its hide and `restMs` of rest; the second argument
// turns the desktop pet off (0) or leaves it on (1, the default), the pet's entrance after
// each hide being most of what a summons costs without a compositor. `idle_cpu_ms_per_s` is
// the process's processor time while nothing happens, a few seconds after a hide.
void summonsWithRest(benchmark::State& state, int restMs) {
  if (needsDisplay(state)) return;
  PanelWatcher watcher;
  RunningOlvu olvu(static_cast<int>(state.range(0)));
  if (olvu.ready() && state.range(1) == 0)
    olvu.restartWithSetting(QStringLiteral("ZENABLEDESKTOPPET"), 0, 1);
  if (!olvu.ready()) {
    state.SkipWithError("olvu did not report ready");
    return;
  }
  QThread::msleep(5000);
  const double rss = olvu.rssMB();
  // The first summons after start is the cold one; it is left out here.
  // A press within 0.2 s of a showing is taken for the same summons: the hide waits for it.
  watcher.summon();
  QThread::msleep(300);
  if (!watcher.dismiss()) {
    state.SkipWithError("the panel did not hide");
    return;
  }
  // The hide's delayed work (the loaded lists' release after 2 s) is over before the idle
  // figure is taken.
  watcher.drain(4000);
  constexpr int kIdleMs = 5000;
  const double idleBefore = olvu.cpuMs();
  watcher.drain(kIdleMs);
  const double idle = (olvu.cpuMs() - idleBefore) * 1000 / kIdleMs;
  std::vector<double> mapped, drawn, cpu;
  for (auto _ : state) {
    const double cpuBefore = olvu.cpuMs();
    const SummonTimes times = watcher.summon();
    state.SetIterationTime(std::max(times.drawnMs, times.mappedMs) / 1e3);
    mapped.push_back(times.mappedMs);
    drawn.push_back(times.drawnMs);
    QThread::msleep(300);
    watcher.dismiss();
    watcher.drain(restMs);
    cpu.push_back(olvu.cpuMs() - cpuBefore);
  }
  state.counters["mapped_ms"] = median(mapped);
  state.counters["mapped_max_ms"] = longest(mapped);
  state.counters["drawn_ms"] = median(drawn);
  state.counters["drawn_max_ms"] = longest(drawn);
  state.counters["cpu_per_summons_ms"] = median(cpu);
  // /proc counts in 10 ms ticks: the mean over all summons reads finer than their median.
  state.counters["cpu_mean_ms"] = std::accumulate(cpu.begin(), cpu.end(), 0.0) / double(cpu.size());
  state.counters["idle_cpu_ms_per_s"] = idle;
  state.counters["rss_5s_MB"] = rss;
}

// With 1.5 s of rest.
void BM_WarmSummon(benchmark::State& state) {
  summonsWithRest(state, 1500);
}
BENCHMARK(BM_WarmSummon)
    ->ArgsProduct({{100000}, {1, 0}})
    ->ArgNames({"items", "pet"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same summons after 12 s of rest each: past the 10 s after which the hidden panel gives
// back its drawing buffer, so each show makes it anew.
void BM_RestedSummon(benchmark::State& state) {
  summonsWithRest(state, 12000);
}
BENCHMARK(BM_RestedSummon)
    ->ArgsProduct({{100000}, {0}})
    ->ArgNames({"items", "pet"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace olvu
