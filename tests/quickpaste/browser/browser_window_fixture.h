#pragma once

#include "foundation/manual_clock.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/fake/fake_screens.h"
#include "quickpaste/browser/quick_paste_fullscreen_browser_window.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace olvu::test {

QList<QuickPasteItemSnapshot> snapshots(int count);
bool press(QuickPasteFullscreenBrowserWindow& window, int key, const QString& text = {});
DisplayInfo display(quint32 id, QRectF frame, bool primary);

// The browser over fake displays without a compositor (no fades), recording what it asks.
struct BrowserFixture {
  ManualClock clock;
  FakeScreens screens;
  FakePanelWindowSystem windows;
  QList<QUuid> pasted;
  QList<QUuid> cameIntoView;
  QList<bool> hides;
  bool pasteSucceeds = true;
  bool pasteLandsLater = false;
  std::function<void(bool)> landing; // the paste read but not yet landed
  bool lockArmed = false;
  int closes = 0;
  int lockedToasts = 0;
  int dragsAsked = 0;
  std::unique_ptr<QuickPasteFullscreenBrowserWindow> window;

  BrowserFixture();
  void show(const QList<QuickPasteItemSnapshot>& cards, std::optional<DisplayInfo> on = {});
  void clickCard(int index, bool twice = false);
};

} // namespace olvu::test
