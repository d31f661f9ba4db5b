// The desktop pet's per-event costs: one pointer tick (60 a second while it shows: input
// region, hover and gaze), one while it perches (ducking), one drag step, and applying unchanged
// and changed settings. On a real X server (OLVU_BENCH_PLATFORM=xcb with DISPLAY set) also
// its processor budget: the GUI thread's CPU time per second of wall time at rest, while its
// portals play and while a snow shower falls, the paint time of a frame and the longest stall
// of the event loop.
#include "features/pet/decorations/desktop_pet_emoji_decoration_resolver.h"
#include "features/pet/decorations/desktop_pet_floating_emoji_schedule.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "foundation/event_loop_stall_meter.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_panel_window_system.h"
#include "thread_cpu_time.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <vector>

namespace olvu {
namespace {

struct Desk {
  Desk() {
    DisplayInfo display;
    display.frame = QRectF(0, 0, 1440, 900);
    display.visibleFrame = QRectF(0, 70, 1440, 805);
    display.isPrimary = true;
    screens.setDisplays({display});
    settings.enabled = true;
    pet.applySettings(settings);
  }
  FakeScreens screens;
  FakePanelWindowSystem windows;
  DesktopPetSettings settings;
  DesktopPetController pet{screens, windows, Clock::system()};
};

void BM_PointerTick(benchmark::State& state) {
  Desk desk;
  // Near the pet, so the gaze follows and the hover is read.
  const QPointF pointer = desk.pet.desktopWindow()->geometry().center() - QPointF(80, 60);
  int step = 0;
  for (auto _ : state)
    desk.pet.handlePointerTick(pointer + QPointF(step++ % 40, 0));
}
BENCHMARK(BM_PointerTick);

// A tick while the pet perches on the panel: the duck machine reads the pointer over the
// pet's visible part.
void BM_PerchedPointerTick(benchmark::State& state) {
  Desk desk;
  QWindow panel;
  panel.setGeometry(300, 600, 800, 212);
  desk.pet.attachToQuickPaste(&panel, desk.screens.displays().first());
  const QPointF over = desk.pet.perch().attachedWindow()->geometry().center() - QPointF(0, 40);
  int step = 0;
  for (auto _ : state)
    desk.pet.handlePointerTick(over + QPointF(0, (step++ % 2) * 200));
  desk.pet.detachFromQuickPaste();
}
BENCHMARK(BM_PerchedPointerTick);

void runEvents(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// One step of a drag across the screen: a pet still in its entrance portal takes no drag, so
// the portal ends first.
void BM_DragStep(benchmark::State& state) {
  Desk desk;
  runEvents(std::chrono::milliseconds(2600));
  const QPointF start = desk.pet.desktopWindow()->geometry().center();
  desk.pet.placement().handleDragBegin(start);
  if (!desk.pet.placement().isDragging()) {
    state.SkipWithError("the pet took no drag");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    desk.pet.placement().handleDragChange(start - QPointF(step % 400, (step % 300) / 2.0));
    ++step;
  }
  desk.pet.placement().handleDragEnd();
}
BENCHMARK(BM_DragStep);

void BM_ApplySettingsUnchanged(benchmark::State& state) {
  Desk desk;
  for (auto _ : state)
    desk.pet.applySettings(desk.settings);
}
BENCHMARK(BM_ApplySettingsUnchanged);

void BM_ApplySettingsNewTint(benchmark::State& state) {
  Desk desk;
  bool red = false;
  for (auto _ : state) {
    DesktopPetSettings next = desk.settings;
    next.appearance.tintHex = (red = !red) ? QStringLiteral("FF0000") : QStringLiteral("08090B");
    desk.pet.applySettings(next);
  }
}
BENCHMARK(BM_ApplySettingsNewTint);

// --- on a real X server ----------------------------------------------------------------------

// Counts the paints of the pet's window.
class PaintCounter final : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A shown pet at `scale` on the X server, its entrance over.
struct LivePet {
  explicit LivePet(double scale) {
    settings.enabled = true;
    settings.scale = scale;
    pet.applySettings(settings);
    pet.desktopWindow()->installEventFilter(&counter);
    runEvents(std::chrono::milliseconds(2600));
  }
  void pointer(bool near) {
    const QRect frame = pet.desktopWindow()->geometry();
    QCursor::setPos(near ? frame.center() - QPoint(frame.width(), frame.height() / 2)
                         : QPoint(40, 40));
    runEvents(std::chrono::milliseconds(600)); // the eyes settle
  }
  // The thread's CPU time per second of wall time over `duration`, in % of a core.
  double cpuPercent(std::chrono::milliseconds duration, int* paints = nullptr) {
    counter.paints = 0;
    const double cpu = bench::threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    runEvents(duration);
    const double used = bench::threadCpuMs() - cpu;
    if (paints) *paints = counter.paints;
    return 100.0 * used / double(wall.elapsed());
  }
  QtScreens screens;
  X11PanelWindowSystem windows;
  DesktopPetSettings settings;
  DesktopPetController pet{screens, windows, Clock::system()};
  PaintCounter counter;
};

bool onX11(benchmark::State& state) {
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) return true;
  state.SkipWithError("needs OLVU_BENCH_PLATFORM=xcb and an X display");
  return false;
}

// A pet at rest for 5 s, the pointer still near it (its eyes on it) or far away.
void BM_IdleCpu(benchmark::State& state) {
  if (!onX11(state)) return;
  LivePet live(double(state.range(0)));
  live.pointer(state.range(1) != 0);
  double percent = 0;
  int paints = 0;
  for (auto _ : state)
    percent = live.cpuPercent(std::chrono::milliseconds(5000), &paints);
  state.counters["cpu_pct"] = percent;
  state.counters["paints"] = paints;
}
BENCHMARK(BM_IdleCpu)
    ->ArgNames({"scale", "near"})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Args({6, 1})
    ->Args({6, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Plays an animation for its CPU share and paints, then again beside a 1 ms stall meter (so
// the meter's own wake-ups stay out of the share); `settle` lets the first play end first.
template <typename Play>
void measureAnimation(benchmark::State& state, LivePet& live, Play& play,
                      std::chrono::milliseconds settle = std::chrono::milliseconds(0)) {
  double percent = 0;
  int paints = 0;
  for (auto _ : state) {
    const auto duration = play();
    percent = live.cpuPercent(duration, &paints);
  }
  if (settle.count() > 0) runEvents(settle);
  EventLoopStallMeter meter;
  const auto duration = play();
  meter.start();
  runEvents(duration);
  meter.stop();
  state.counters["cpu_pct"] = percent;
  state.counters["paints"] = paints;
  state.counters["longest_stall_ms"] = double(meter.longestGap().count());
  state.counters["longest_busy_ms"] = double(meter.longestBusy().count()) / 1000.0;
}

// The entrance (2.3 s) or the temporary hide (5.65 s) at scale 6, as the window shows it: the
// CPU share, the frames painted, and the event loop's longest stall (a 1 ms meter beside it
// in a second play, so its own wake-ups stay out of the share).
void BM_PortalCpu(benchmark::State& state) {
  if (!onX11(state)) return;
  const bool hide = state.range(0) != 0;
  LivePet live(6);
  live.pointer(false);
  auto play = [&] {
    if (hide) {
      live.pet.portals().playTemporaryHideAnimation([] {});
      return std::chrono::milliseconds(5650);
    }
    live.settings.enabled = false;
    live.pet.applySettings(live.settings);
    live.settings.enabled = true;
    live.pet.applySettings(live.settings);
    return std::chrono::milliseconds(2300);
  };
  measureAnimation(state, live, play);
}
BENCHMARK(BM_PortalCpu)
    ->ArgName("hide")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The weekly snow shower (10 s) at scale 6, started on a pet at rest as the idle tick starts
// it: the CPU share over the whole shower, its paints, and the longest stall in a second one.
void BM_ShowerCpu(benchmark::State& state) {
  if (!onX11(state)) return;
  LivePet live(6);
  live.pointer(false);
  const auto play = [&] {
    live.pet.decorations().startFloatingEmojiEffect(DesktopPetFloatingEmojiEffectKind::Snow,
                                                    QDateTime::currentDateTime());
    return std::chrono::milliseconds(10'000);
  };
  measureAnimation(state, live, play, std::chrono::milliseconds(200));
}
BENCHMARK(BM_ShowerCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the frame clock draws at scale 6: each portal and the snow shower.
enum class FramePlay { Entrance, TemporaryHide, Shower };
// The plays whose first frame this process has painted.
std::set<int> firstFramePainted;

// One frame of `play` painted at scale 6 into an image of the window's size, as the window
// paints it, at every 16 ms of the play (over and over): the mean, the 99th percentile, the
// slowest, and apart the
// process's first such frame (`first_ms`: fonts, gradient tables and the painter's threads
// are set up then, once).
void paintFrames(benchmark::State& state, FramePlay play) {
  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
  DisplayInfo display;
  display.frame = QRectF(0, 0, 1440, 900);
  display.visibleFrame = QRectF(0, 70, 1440, 805);
  display.isPrimary = true;
  screens.setDisplays({display});
  DesktopPetController pet{screens, windows, clock};
  DesktopPetSettings settings;
  settings.enabled = true;
  settings.scale = 6;
  pet.applySettings(settings);
  DesktopPetWindow* window = pet.desktopWindow();
  auto playing = [&] {
    switch (play) {
    case FramePlay::Entrance:
      return pet.portals()
          .entranceAnimation(DesktopPetInteractionMode::DesktopInteractive)
          .has_value();
    case FramePlay::TemporaryHide:
      return pet.portals().temporaryHideAnimation().has_value();
    case FramePlay::Shower:
      return pet.decorations().activeFloatingEmojiEffect().has_value();
    }
    return false;
  };
  auto restart = [&] {
    switch (play) {
    case FramePlay::Entrance:
      settings.enabled = false;
      pet.applySettings(settings);
      settings.enabled = true;
      pet.applySettings(settings);
      return;
    case FramePlay::TemporaryHide:
      pet.portals().playTemporaryHideAnimation([] {});
      return;
    case FramePlay::Shower:
      pet.decorations().startFloatingEmojiEffect(DesktopPetFloatingEmojiEffectKind::Snow,
                                                 clock.now());
      return;
    }
  };
  if (play == FramePlay::Shower) clock.advance(std::chrono::milliseconds(2400)); // entrance over
  QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
  double slowest = 0, total = 0, first = 0;
  int frames = 0;
  std::vector<double> spentFrames;
  for (auto _ : state) {
    if (!playing()) restart();
    image.fill(Qt::transparent);
    const double start = bench::threadCpuMs();
    {
      QPainter painter(&image);
      window->render(painter);
    }
    const double spent = bench::threadCpuMs() - start;
    if (frames == 0 && firstFramePainted.insert(int(play)).second) {
      first = spent;
    } else {
      slowest = std::max(slowest, spent);
      total += spent;
      ++frames;
      spentFrames.push_back(spent);
    }
    clock.advance(std::chrono::milliseconds(16));
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["mean_ms"] = frames ? total / frames : 0;
  if (!spentFrames.empty()) {
    // One frame in a hundred is slower than this: the slowest alone is mostly the machine's.
    const auto p99 = spentFrames.begin() + std::ptrdiff_t(spentFrames.size() * 99 / 100);
    std::nth_element(spentFrames.begin(), p99, spentFrames.end());
    state.counters["p99_ms"] = *p99;
  }
  if (first > 0) state.counters["first_ms"] = first;
}
void BM_PortalFramePaint(benchmark::State& state) {
  paintFrames(state, state.range(0) != 0 ? FramePlay::TemporaryHide : FramePlay::Entrance);
}
BENCHMARK(BM_PortalFramePaint)->ArgName("hide")->Arg(0)->Arg(1)->Iterations(1000);

// The snow shower's 10 s are 625 frames: 1250 paint two showers.
void BM_ShowerFramePaint(benchmark::State& state) {
  paintFrames(state, FramePlay::Shower);
}
BENCHMARK(BM_ShowerFramePaint)->Iterations(1250);

// --- decorations and floating emoji ---------------------------------------------------------
// The calendar's side of the idle tick: the decoration resolved (once a second), a week's three
// shower windows (when a kind needs a new one), and the worst case of those, where every one of
// the 3 × 1,259 seeded draws hits a taken window and the first-fit scan ends at the last slot.

void BM_EmojiDecorationResolve(benchmark::State& state) {
  DesktopPetEmojiDecorationResolver resolver(CivilCalendar::systemSettings());
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (auto _ : state)
    benchmark::DoNotOptimize(resolver.resolve(now, std::nullopt));
}
BENCHMARK(BM_EmojiDecorationResolve)->Unit(benchmark::kMicrosecond);

void BM_WeeklyFloatingEmojiSchedule(benchmark::State& state) {
  const CivilCalendar calendar(CivilCalendar::Kind::Gregorian, CivilCalendar::systemSettings());
  const DesktopPetFloatingEmojiWeeklySchedule schedule{&calendar};
  const auto week = schedule.weekContaining(QDateTime::currentMSecsSinceEpoch());
  if (!week) return state.SkipWithError("no week");
  for (auto _ : state)
    benchmark::DoNotOptimize(schedule.intervals(*week));
}
BENCHMARK(BM_WeeklyFloatingEmojiSchedule)->Unit(benchmark::kMicrosecond);

void BM_WeeklyFloatingEmojiScheduleAllDrawsMiss(benchmark::State& state) {
  const CivilCalendar calendar(CivilCalendar::Kind::Gregorian, CivilCalendar::systemSettings());
  const DesktopPetFloatingEmojiWeeklySchedule schedule{&calendar};
  const DesktopPetInterval week{0, 604'800'000};
  const QList<DesktopPetInterval> taken{{0, week.duration - schedule.windowDuration - 1}};
  for (auto _ : state)
    for (const DesktopPetFloatingEmojiEffectKind kind : kDesktopPetFloatingEmojiEffectKinds)
      benchmark::DoNotOptimize(schedule.randomWindow(kind, week, taken));
}
BENCHMARK(BM_WeeklyFloatingEmojiScheduleAllDrawsMiss)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace olvu
