// The desktop pet's per-event costs: one pointer tick (60 a second while it shows: input
// region, hover and gaze), one while it perches (ducking), one drag step, and applying unchanged
// and changed settings.
#include "features/pet/decorations/desktop_pet_emoji_decoration_resolver.h"
#include "features/pet/decorations/desktop_pet_floating_emoji_schedule.h"
#include "features/pet/desktop_pet_controller.h"
#include "features/pet/desktop_pet_window.h"
#include "foundation/clock.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"

#include <QWindow>

#include <benchmark/benchmark.h>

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
  const QPointF over = desk.pet.attachedWindow()->geometry().center() - QPointF(0, 40);
  int step = 0;
  for (auto _ : state)
    desk.pet.handlePointerTick(over + QPointF(0, (step++ % 2) * 200));
  desk.pet.detachFromQuickPaste();
}
BENCHMARK(BM_PerchedPointerTick);

void BM_DragStep(benchmark::State& state) {
  Desk desk;
  const QPointF start = desk.pet.desktopWindow()->geometry().center();
  desk.pet.handleDragBegin(start);
  int step = 0;
  for (auto _ : state) {
    desk.pet.handleDragChange(start - QPointF(step % 400, (step % 300) / 2.0));
    ++step;
  }
  desk.pet.handleDragEnd();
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
