#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace olvu {

// The pause lengths the menu offers, in its order.
enum class RecordingPauseChoice { Indefinite, OneMinute, TenMinutes, ThirtyMinutes, OneHour };

// What the tools strip's "more" menu does; the app carries it out over the model.
struct QuickPasteOverflowMenuActions {
  std::function<bool()> isPinnedDisplay;
  std::function<bool()> isLockArmed;
  // The locked panel's error toast ("请先解锁后继续使用 Olvu。").
  std::function<void()> showUnlockRequiredToast;
  std::function<void()> closeRecentAppsDrawer;
  std::function<void(RecordingPauseChoice)> pauseRecording;
  std::function<void()> togglePinnedDisplay;
  std::function<void()> armLock;
  std::function<void()> openGeneralSettings;
  std::function<void()> openTutorial;
  std::function<void()> recommend;
  std::function<void()> askToQuit;
};

// The menu behind the "more" button, built afresh on every opening so titles, the check
// mark and the lock state are current. Entries that need an unlocked panel show the unlock
// toast instead while the lock is armed. The lock and quit keys act only while it is open.
QMenu* buildQuickPasteOverflowMenu(const QuickPasteOverflowMenuActions& actions, QWidget* parent);

} // namespace olvu
