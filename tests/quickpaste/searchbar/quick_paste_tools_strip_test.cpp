/*
 * Checks the overflow menu and the tools strip through their callbacks, each of which adds a word
 * to a list. Comparing the whole list proves the order of the calls as well as which ones ran.
 * Menu entries are found by their Chinese titles, so a ChineseInterface must exist before a menu
 * is built. The strip's countdown and tooltip delay run on a ManualClock, which lets the tests
 * stop a millisecond before a limit.
 */
#include "quickpaste/searchbar/quick_paste_overflow_menu.h"
#include "quickpaste/searchbar/quick_paste_tools_strip.h"

#include "foundation/manual_clock.h"

#include "quickpaste/searchbar/chinese_interface_fixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Action = QuickPasteToolbarAction;

// Searches depth first through the submenus. An action's own title is compared before its submenu
// is entered, and null comes back when nothing matches.
QAction* entry(QMenu* menu, const QString& title) {
  for (QAction* a : menu->actions()) {
    if (a->text() == title) return a;
    if (a->menu())
      if (QAction* inner = entry(a->menu(), title)) return inner;
  }
  return nullptr;
}

TEST(OverflowMenuTest, TheArmedLockHoldsBackOnlyTheEntriesThatNeedAnUnlockedPanel) {
  const ChineseInterface chinese;
  QStringList done;
  bool locked = false;
  QuickPasteOverflowMenuActions actions;
  actions.isPinnedDisplay = [] { return true; };
  // Answers from the variable at the moment of the call, so one set of actions serves both the
  // locked and the unlocked runs.
  actions.isLockArmed = [&] { return locked; };
  actions.showUnlockRequiredToast = [&] { done << "toast"; };
  actions.closeRecentAppsDrawer = [&] { done << "drawer"; };
  actions.pauseRecording = [&](RecordingPauseChoice c) { done << QString("pause %1").arg(int(c)); };
  actions.togglePinnedDisplay = [&] { done << "pin"; };
  actions.armLock = [&] { done << "lock"; };
  actions.openGeneralSettings = [&] { done << "settings"; };
  actions.openTutorial = [&] { done << "tutorial"; };
  actions.recommend = [&] { done << "recommend"; };
  actions.askToQuit = [&] { done << "quit"; };
  struct Case {
    const char* title;
    // With the lock armed, a held back entry still closes the drawer but shows the toast in place
    // of its action. Pinning, recommending and quitting give the same list either way, and pinning
    // leaves the drawer alone.
    QStringList unlocked, whileLocked;
  };
  // The number after "pause" is the value of the RecordingPauseChoice passed on, for example 2 for
  // the ten minute entry and 4 for the hour.
  const Case cases[] = {
      {"暂停", {"drawer", "pause 0"}, {"drawer", "toast"}},
      {"10分钟", {"drawer", "pause 2"}, {"drawer", "toast"}},
      {"1小时", {"drawer", "pause 4"}, {"drawer", "toast"}},
      {"锁定", {"drawer", "lock"}, {"drawer", "toast"}},
      {"偏好设置", {"drawer", "settings"}, {"drawer", "toast"}},
      {"使用教程", {"drawer", "tutorial"}, {"drawer", "toast"}},
      {"总在最前", {"pin"}, {"pin"}},
      {"推荐Olvu给朋友", {"drawer", "recommend"}, {"drawer", "recommend"}},
      {"退出", {"drawer", "quit"}, {"drawer", "quit"}},
  };
  for (const Case& c : cases) {
    for (bool lockArmed : {false, true}) {
      SCOPED_TRACE(QString("%1 locked=%2").arg(c.title).arg(lockArmed).toStdString());
      // Set before the menu is built, so it holds both while building and when the entry is
      // triggered.
      locked = lockArmed;
      done.clear();
      QMenu* menu = buildQuickPasteOverflowMenu(actions, nullptr);
      QAction* a = entry(menu, QString::fromUtf8(c.title));
      ASSERT_NE(a, nullptr);
      a->trigger();
      EXPECT_EQ(done, lockArmed ? c.whileLocked : c.unlocked);
      // The menu was built without a parent, so the test has to delete it.
      delete menu;
    }
  }
  QMenu* menu = buildQuickPasteOverflowMenu(actions, nullptr);
  // The check mark comes from isPinnedDisplay, which answers true here.
  EXPECT_TRUE(entry(menu, "总在最前")->isChecked());
  EXPECT_EQ(entry(menu, "锁定")->shortcut(), QKeySequence("Ctrl+Shift+L"));
  EXPECT_EQ(entry(menu, "退出")->shortcut(), QKeySequence("Ctrl+Q"));
  delete menu;
}

class ToolsStripTest : public testing::Test {
protected:
  ToolsStripTest() {
    strip.resize(374, 44);
    strip.show();
  }
  // Sends the enter or leave event straight to the widget, so the test does not depend on where
  // the real pointer is. sendEvent returns after the event was handled, so the effect can be
  // checked at once.
  void hover(QWidget* w, bool enter) {
    if (enter) {
      QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
      QApplication::sendEvent(w, &event);
    } else {
      QEvent event(QEvent::Leave);
      QApplication::sendEvent(w, &event);
    }
  }

  // The strip's callbacks write to the list, so it is declared before the strip, as is the clock.
  ManualClock clock;
  QStringList done;
  QuickPasteToolsStrip strip{clock,
                             {[this](Action a) { done << QString("tool %1").arg(int(a)); },
                              [this] { done << "resume"; }, [this] { done << "menu"; },
                              [this] { done << "drawer"; }}};
};

TEST_F(ToolsStripTest, ThePauseStatusCountsDownOnTheClock) {
  const ChineseInterface chinese;
  // Taken from the manual clock, the same time the strip hands to the formatter.
  const QDateTime resumeAt = clock.now().addSecs(3600);
  strip.setPaused(true, [resumeAt](const QDateTime& now) -> std::optional<QString> {
    // Clamped at zero, so a clock that runs past the end shows 00:00 and not a negative time.
    const qint64 s = std::max<qint64>(0, now.secsTo(resumeAt));
    return s >= 3600
               ? QString("%1:%2:%3")
                     .arg(s / 3600)
                     .arg(s / 60 % 60, 2, 10, QChar('0'))
                     .arg(s % 60, 2, 10, QChar('0'))
               : QString("%1:%2").arg(s / 60, 2, 10, QChar('0')).arg(s % 60, 2, 10, QChar('0'));
  });
  struct Step {
    std::chrono::milliseconds by;
    const char* shown;
  };
  // The steps add up. After 1 s there are 3599 s left, which is below an hour and so shows as
  // 59:59; after 3600 s nothing is left, and 5 s later the text is unchanged.
  for (const Step s :
       {Step{0ms, "1:00:00"}, Step{1s, "59:59"}, Step{3599s, "00:00"}, Step{5s, "00:00"}}) {
    clock.advance(s.by);
    EXPECT_EQ(strip.findChild<QLabel*>()->text(), s.shown);
  }
  // The same button resumes while paused and opens the menu while recording, as the second round
  // of clicks shows. Either way the drawer closes first.
  QTest::mouseClick(strip.button(Action::PauseRecording), Qt::LeftButton);
  EXPECT_EQ(done, (QStringList{"drawer", "resume"}));

  // Paused without a formatter there is no time to count, so a fixed text is shown.
  strip.setPaused(true, {});
  EXPECT_EQ(strip.pauseStatusText(), QString::fromUtf8("已暂停记录"));
  strip.setPaused(false, {});
  EXPECT_EQ(clock.activeTimerCount(), 0) << "no ticking while recording";
  done.clear();
  QTest::mouseClick(strip.button(Action::PauseRecording), Qt::LeftButton);
  QTest::mouseClick(strip.button(Action::Stack), Qt::LeftButton);
  EXPECT_EQ(done, (QStringList{"drawer", "menu", "drawer", "tool 1"}));
}

TEST_F(ToolsStripTest, TooltipsComeAfterASecondsRestWithTheToolsShortcut) {
  const ChineseInterface chinese;
  // The entries follow the order of the cases below. The second is a readable chord and appears in
  // its tooltip under the desktop's key names; "nonsense" is not, and the screenshot tool shows
  // Ctrl+Alt+C instead.
  strip.setShortcuts({"", QString::fromUtf8("⌘⇧D"), "nonsense", ""});
  struct Case {
    Action action;
    const char* title;
    std::optional<QString> shortcut;
  };
  const Case cases[] = {
      // Named as the desktop names the keys of a global shortcut (⌘ is Super there).
      {Action::FullscreenBrowser, "全屏剪贴板", QStringLiteral("Ctrl+Alt+F")},
      {Action::Stack, "粘贴栏", QStringLiteral("Super+Shift+D")},
      {Action::Screenshot, "截图", QStringLiteral("Ctrl+Alt+C")},
      {Action::Calculator, "便笺", QStringLiteral("Ctrl+Alt+N")},
  };
  for (const Case& c : cases) {
    hover(strip.button(c.action), true);
    // Together with the next step this pins the delay to exactly one second: no tooltip at 999 ms,
    // one at 1000.
    clock.advance(999ms);
    EXPECT_EQ(strip.tooltip(), std::nullopt);
    clock.advance(1ms);
    ASSERT_TRUE(strip.tooltip());
    EXPECT_EQ(strip.tooltip()->title, QString::fromUtf8(c.title));
    EXPECT_EQ(strip.tooltip()->shortcut, c.shortcut);
    hover(strip.button(c.action), false);
    EXPECT_EQ(strip.tooltip(), std::nullopt) << "gone at once";
  }
  hover(strip.button(Action::PauseRecording), true);
  clock.advance(1s);
  // Shows that the hover did register, so the missing tooltip is not due to a lost event.
  EXPECT_EQ(strip.hoveredAction(), Action::PauseRecording);
  EXPECT_EQ(strip.tooltip(), std::nullopt) << "the more button has none";
}

} // namespace
} // namespace olvu
