// The desktop pet's per-event costs: one pointer tick (60 a second while it shows: input
// region, hover and gaze), one while it perches (ducking), one drag step, and applying unchanged
// and changed settings.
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

} // namespace
} // namespace olvu
