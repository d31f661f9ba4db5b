/*
 * Builds the overflow menu, wrapping the callbacks it is given in up to two layers: closing the
 * recent-apps drawer first, and outside that a check of the armed lock. Which layers an entry gets
 * decides whether it works while the lock is armed. The wrappers and entries hold copies of the
 * callbacks, since they run after the build function has returned.
 */
#include "quickpaste/searchbar/quick_paste_overflow_menu.h"

#include "foundation/app_localization.h"
#include "ui/callback_menu_item.h"
#include "ui/symbol_icon.h"

#include <QMenu>

namespace olvu {

namespace {

// Runs `act` unless the armed lock holds it back (the toast says so).
std::function<void()> lockChecked(const QuickPasteOverflowMenuActions& a,
                                  std::function<void()> act) {
  // The lock is asked when the entry is triggered, not when the menu is built. The refused path
  // closes the drawer itself, because the skipped action would have done so.
  return [a, act] {
    if (a.isLockArmed && a.isLockArmed()) {
      if (a.closeRecentAppsDrawer) a.closeRecentAppsDrawer();
      if (a.showUnlockRequiredToast) a.showUnlockRequiredToast();
      return;
    }
    act();
  };
}

// Accepts an empty action: the entry then only closes the drawer.
std::function<void()> drawerFirst(const QuickPasteOverflowMenuActions& a,
                                  std::function<void()> act) {
  return [a, act] {
    if (a.closeRecentAppsDrawer) a.closeRecentAppsDrawer();
    if (act) act();
  };
}

} // namespace

QMenu* buildQuickPasteOverflowMenu(const QuickPasteOverflowMenuActions& a, QWidget* parent) {
  auto* menu = new QMenu(parent);
  // The menu deletes itself once closed, so it is built for a single showing and the returned
  // pointer must not be kept beyond that.
  menu->setAttribute(Qt::WA_DeleteOnClose);

  auto* pause = new QMenu(AppLocalization::currentString("暂停记录"), menu);
  pause->setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("pause.fill"), QSize(16, 16),
                                          menu->palette().color(QPalette::Text))));
  const std::pair<const char*, RecordingPauseChoice> presets[] = {
      {"暂停", RecordingPauseChoice::Indefinite},   {"1分钟", RecordingPauseChoice::OneMinute},
      {"10分钟", RecordingPauseChoice::TenMinutes}, {"30分钟", RecordingPauseChoice::ThirtyMinutes},
      {"1小时", RecordingPauseChoice::OneHour},
  };
  for (const auto& [title, choice] : presets) {
    // The entry outlives the presets array, so its callback takes its own copy of the choice.
    const RecordingPauseChoice c = choice;
    pause->addAction(new CallbackMenuItem(
        AppLocalization::currentString(title),
        lockChecked(a, drawerFirst(a, [a, c] { a.pauseRecording(c); })), pause));
  }
  menu->addMenu(pause);
  menu->addSeparator();

  // Has neither wrapper: it toggles even while the lock is armed and leaves the drawer as it is.
  auto* pinned = new CallbackMenuItem(
      AppLocalization::currentString("总在最前"), [a] { a.togglePinnedDisplay(); }, menu);
  pinned->setCheckable(true);
  // Read once, at build time; a missing callback shows as unchecked.
  pinned->setChecked(a.isPinnedDisplay && a.isPinnedDisplay());
  menu->addAction(pinned);
  menu->addSeparator();

  // With the lock already armed, this shows the toast instead of arming it again.
  auto* lock = new CallbackMenuItem(AppLocalization::currentString("锁定"),
                                    lockChecked(a, drawerFirst(a, a.armLock)), menu);
  // Inside Olvu ⌘ is Ctrl: ⌘⇧L is Ctrl+Shift+L, active only while the menu is open.
  lock->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  menu->addAction(lock);
  menu->addAction(new CallbackMenuItem(AppLocalization::currentString("偏好设置"),
                                       lockChecked(a, drawerFirst(a, a.openGeneralSettings)),
                                       menu));
  menu->addSeparator();
  menu->addAction(new CallbackMenuItem(AppLocalization::currentString("使用教程"),
                                       lockChecked(a, drawerFirst(a, a.openTutorial)), menu));
  // Recommending and quitting skip the lock check, so both stay available while the lock is armed.
  menu->addAction(new CallbackMenuItem(AppLocalization::currentString("推荐Olvu给朋友"),
                                       drawerFirst(a, a.recommend), menu));
  menu->addSeparator();
  auto* quit = new CallbackMenuItem(AppLocalization::currentString("退出"),
                                    drawerFirst(a, a.askToQuit), menu);
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  menu->addAction(quit);
  return menu;
}

} // namespace olvu
