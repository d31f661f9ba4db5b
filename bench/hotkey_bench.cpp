// Global hot keys on a real X server: how long a press takes from another client's XTest
// event to the action's callback on the GUI thread, and how long a whole registration
// (seven keys, eight lock variants each) takes and how much of it runs on the GUI thread.
// Needs an X display (source scripts/xvfb-session; olvu_start_private_display); skipped
// without one.
#include "foundation/manual_clock.h"
#include "model/hot_key_option.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_global_hot_keys.h"
#include "quickpaste/commands/global_hot_key_manager.h"
#include "xtest_keys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <vector>

namespace olvu {
namespace {

using namespace std::chrono_literals;

constexpr int kPresses = 500;
constexpr quint32 kXkSuperL = 0xffeb, kXkShiftL = 0xffe1, kXkScrollLock = 0xff14;

const char* const kLabels[] = {"⌘⇧V", "⌃⌥F", "⌃⌥D", "⌃⌥C", "⌃⌥N", "⌃⌥X", "⌘⇧L"};

// The other client: presses keys through XTest and sets the modifier map.
class XTestClient {
public:
  XTestClient() : symbols_(xcb_key_symbols_alloc(x11_.get())) {}
  ~XTestClient() { xcb_key_symbols_free(symbols_); }

  xcb_keycode_t keycode(xcb_keysym_t keysym) {
    X11Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols_, keysym));
    return codes ? codes.get()[0] : 0;
  }
  void press(std::initializer_list<xcb_keycode_t> keys) { bench::pressKeys(x11_.get(), keys); }
  // Puts Scroll Lock on Mod3 (or takes it off again) so that grabs have eight lock variants.
  void mapScrollLock(bool mapped) {
    X11Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(x11_.get(), xcb_get_modifier_mapping(x11_.get()), nullptr));
    const int per = map->keycodes_per_modifier;
    std::vector<xcb_keycode_t> codes(xcb_get_modifier_mapping_keycodes(map.get()),
                                     xcb_get_modifier_mapping_keycodes(map.get()) + 8 * per);
    const xcb_keycode_t scroll = keycode(kXkScrollLock);
    std::replace(codes.begin(), codes.end(), scroll, xcb_keycode_t(0));
    if (mapped) codes[5 * per] = scroll; // Mod3's first slot
    X11Reply<xcb_set_modifier_mapping_reply_t> reply(xcb_set_modifier_mapping_reply(
        x11_.get(), xcb_set_modifier_mapping(x11_.get(), per, codes.data()), nullptr));
  }
  bool scrollLockMapped() {
    X11Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(x11_.get(), xcb_get_modifier_mapping(x11_.get()), nullptr));
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const xcb_keycode_t scroll = keycode(kXkScrollLock);
    return scroll != 0 && std::find(codes, codes + 8 * map->keycodes_per_modifier, scroll) !=
                              codes + 8 * map->keycodes_per_modifier;
  }

private:
  X11Connection x11_;
  xcb_key_symbols_t* symbols_;
};

void runEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer limit;
  limit.start();
  while (!done() && limit.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void registerAll(GlobalHotKeyManager& manager) {
  manager.unregisterHotKeys();
  manager.installEventHandlerIfNeeded();
  const GlobalHotKeyAction* action = kGlobalHotKeyActions.data();
  for (const char* label : kLabels) {
    const auto option = HotKeyOption::parse(QString::fromUtf8(label));
    manager.registerCarbonHotKey(option->keyCode, option->modifiers, *action++);
  }
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void BM_XTestPressToCallback(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  ManualClock clock;
  X11GlobalHotKeys backend;
  GlobalHotKeyManager manager(&backend, clock);
  XTestClient client;
  QElapsedTimer since;
  qint64 firedAt = -1;
  manager.onQuickPaste = [&](const QString&) { firedAt = since.nsecsElapsed(); };
  registerAll(manager);
  backend.waitForIdle();
  runEventsUntil([&] { return manager.actionByHotKeyID().size() == 7; });
  const xcb_keycode_t super = client.keycode(kXkSuperL), shift = client.keycode(kXkShiftL),
                      v = client.keycode('v');
  // The server switches the keyboard's keymap to the XTest device at its first key, and a
  // combination typed as that first key is not matched: one key of its own goes first.
  client.press({shift});
  std::vector<double> latenciesMs;
  for (auto _ : state) {
    latenciesMs.clear();
    for (int i = 0; i < kPresses; ++i) {
      clock.advance(1s); // every press is past the debounce
      firedAt = -1;
      since.start();
      client.press({super, shift, v});
      runEventsUntil([&] { return firedAt >= 0; });
      if (firedAt >= 0) latenciesMs.push_back(double(firedAt) / 1e6);
    }
  }
  state.counters["presses"] = double(kPresses);
  state.counters["callbacks"] = double(latenciesMs.size());
  if (latenciesMs.empty()) return;
  state.counters["median_ms"] = percentile(latenciesMs, 0.5);
  state.counters["p99_ms"] = percentile(latenciesMs, 0.99);
  state.counters["max_ms"] = percentile(latenciesMs, 1.0);
  manager.unregisterHotKeys();
  backend.waitForIdle();
}
BENCHMARK(BM_XTestPressToCallback)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_FullRegistration(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display");
    return;
  }
  XTestClient client;
  client.mapScrollLock(true);
  ManualClock clock;
  X11GlobalHotKeys backend;
  GlobalHotKeyManager manager(&backend, clock);
  backend.waitForIdle();
  std::vector<double> guiMs, totalMs;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    registerAll(manager);
    guiMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    runEventsUntil([&] { return manager.actionByHotKeyID().size() == 7; });
    totalMs.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["gui_thread_ms"] = percentile(guiMs, 0.5);
  state.counters["until_all_held_ms"] = percentile(totalMs, 0.5);
  state.counters["refused"] = double(manager.unregisteredActions().size());
  // Eight lock variants a key need Scroll Lock on a modifier.
  state.counters["lock_variants"] = client.scrollLockMapped() ? 8 : 4;
  manager.unregisterHotKeys();
  backend.waitForIdle();
  client.mapScrollLock(false);
}
BENCHMARK(BM_FullRegistration)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

} // namespace
} // namespace olvu
