/*
 * Covers the help for granting system permissions in three layers. Plain geometry functions are
 * checked first with fixed numbers. The assistant then runs against a fixture that replaces its
 * surroundings: a test changes the window the fixture reports, calls refresh by hand, and reads
 * the outcome from a shared log and the recorded deadlines. The last tests build the real card,
 * prompt and guide windows and check their pictures, their words and the order of their callbacks.
 */
#include "features/onboarding/paste_automation_permission_windows.h"
#include "features/onboarding/permission_guide.h"
#include "features/onboarding/permission_guide_assistant.h"
#include "features/onboarding/permission_guide_card_window.h"
#include "foundation/app_localization.h"
#include "foundation/preferences.h"
#include "support/cut_labels.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using PermissionGuide::anchoredOrigin;

// Top-down coordinates of a 1440 × 900 screen whose top 25 pt are taken.
const QRect kVisible(0, 25, 1440, 875);

TEST(PermissionGuide, CardAnchorsBelowTheFollowedWindowInsideTheScreen) {
  struct Case {
    QRect window;
    QPoint origin;
  };
  // Before the bounds apply, the three windows ask for x 220, −80 and 1220 (the window's centre
  // less half of the 560 pt card) and y 550, 550 and 950 (its lower edge less 18 and the card's
  // 132).
  const Case cases[] = {
      // Centred, 18 pt above the window's lower edge (bottom 700: top 550).
      {QRect(100, 100, 800, 600), QPoint(220, 550)},
      // Too far left: kept 8 pt inside.
      {QRect(0, 400, 400, 300), QPoint(8, 550)},
      // Too far right and below the screen: 8 pt inside on both.
      {QRect(1300, 700, 400, 400), QPoint(1440 - 560 - 8, 900 - 8 - 132)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(anchoredOrigin(c.window, kVisible), c.origin);
  // An area smaller than the card: the right bound wins across, the top margin down.
  EXPECT_EQ(anchoredOrigin(QRect(0, 0, 300, 100), QRect(0, 0, 400, 100)), QPoint(400 - 560 - 8, 8));
}

TEST(PermissionGuide, FlyInFromTheControlOrRising) {
  const QRect target(220, 550, 560, 132);
  const auto rising = PermissionGuide::flyIn(std::nullopt, target);
  EXPECT_EQ(rising.start, target.translated(0, 18));
  EXPECT_EQ(rising.durationMs, 220);
  // An empty source rectangle counts as no source, so the card rises as it does without one.
  EXPECT_EQ(PermissionGuide::flyIn(QRect(), target).durationMs, 220);
  const auto fromControl = PermissionGuide::flyIn(QRect(10, 20, 80, 24), target);
  EXPECT_EQ(fromControl.start, QRect(10, 20, 80, 24));
  EXPECT_EQ(fromControl.durationMs, 280);
}

// Draws nothing and writes its calls to the fixture's log, its own destruction included, so a test
// can see that the assistant let the card go.
struct FakeCard : PermissionGuideCard {
  QStringList* log;
  explicit FakeCard(QStringList* l) : log(l) {}
  ~FakeCard() override { *log << "card gone"; }
  void present(const std::optional<QRect>& source, const QRect& target) override {
    *log << QStringLiteral("present %1 at %2,%3")
                .arg(source ? QStringLiteral("from control") : QStringLiteral("rising"))
                .arg(target.x())
                .arg(target.y());
  }
  void moveTo(const QPoint& origin) override {
    *log << QStringLiteral("move %1,%2").arg(origin.x()).arg(origin.y());
  }
  void hide() override { *log << "hide"; }
};

struct GuideFixture {
  QStringList log;
  std::optional<PermissionGuideWindowSnapshot> window;
  QList<std::optional<int>> deadlines;
  int reveals = 0;
  std::function<void()> closeButton;
  // Declared last, so it is destroyed first: a card it still holds writes "card gone" into the
  // log, which must exist until then.
  std::unique_ptr<PermissionGuideAssistant> assistant;

  GuideFixture() {
    PermissionGuideEnvironment env;
    env.openSettings = [this](const QString& page) { log << "open " + page; };
    env.locateWindow = [this] { return window; };
    env.revealSettings = [this] { ++reveals; };
    env.setRelaunchDeadline = [this](std::optional<int> s) { deadlines << s; };
    env.makeCard = [this](PermissionGuidePanel, std::function<void()> onDismiss) {
      // Keeps the assistant's own dismiss callback, so a test can press the close button of a card
      // that has none.
      closeButton = onDismiss;
      return std::make_unique<FakeCard>(&log);
    };
    assistant = std::make_unique<PermissionGuideAssistant>(std::move(env));
  }
};

TEST(PermissionGuideAssistant, ACheckTrueAtPresentGrantsOnceWithoutACard) {
  GuideFixture f;
  f.window = PermissionGuideWindowSnapshot{QRect(100, 100, 800, 600), kVisible};
  int grants = 0;
  f.assistant->present(
      PermissionGuidePanel::Accessibility, std::nullopt, [] { return true; }, [&] { ++grants; });
  EXPECT_EQ(grants, 1);
  EXPECT_FALSE(f.assistant->isRunning());
  EXPECT_FALSE(f.log.filter("present").size());
  f.assistant->refresh();
  EXPECT_EQ(grants, 1);
  // Set to 300 s, cleared, then 30 s after the grant.
  EXPECT_EQ(f.deadlines.last(), 30);
  EXPECT_TRUE(f.deadlines.contains(300));
}

TEST(PermissionGuideAssistant, FollowsTheWindowAndEndsWhenItGoes) {
  GuideFixture f;
  bool granted = false;
  // There is no check here, so only the window's coming and going steers the run. The control's
  // rectangle is given now but used later, when the window first appears.
  f.assistant->present(PermissionGuidePanel::ScreenRecording, QRect(5, 5, 40, 20), nullptr,
                       [&] { granted = true; });
  EXPECT_TRUE(f.log.contains("open authorization"));
  // Not seen yet: the card waits hidden.
  f.assistant->refresh();
  EXPECT_TRUE(f.assistant->isRunning());
  EXPECT_TRUE(f.log.contains("hide"));
  f.window = PermissionGuideWindowSnapshot{QRect(100, 100, 800, 600), kVisible};
  f.assistant->refresh();
  EXPECT_TRUE(f.log.contains("present from control at 220,550"));
  f.window->frame.translate(10, 0);
  f.assistant->refresh();
  EXPECT_EQ(f.log.last(), "move 230,550");
  // A missing window now means something else than at the start: once it has been seen, its
  // absence ends the run, asks for one reveal and clears the deadline, all without reporting a
  // grant.
  f.window.reset();
  f.assistant->refresh();
  EXPECT_FALSE(f.assistant->isRunning());
  EXPECT_EQ(f.reveals, 1);
  EXPECT_FALSE(granted);
  EXPECT_EQ(f.deadlines.last(), std::nullopt);
}

TEST(PermissionGuideAssistant, TheCloseButtonEndsWithoutRevealing) {
  GuideFixture f;
  f.window = PermissionGuideWindowSnapshot{QRect(100, 100, 800, 600), kVisible};
  f.assistant->present(
      PermissionGuidePanel::Accessibility, std::nullopt, [] { return false; }, nullptr);
  // The window is already there, so present shows the card itself, without a refresh.
  EXPECT_TRUE(f.log.contains("present rising at 220,550"));
  ASSERT_TRUE(f.closeButton);
  f.closeButton();
  EXPECT_FALSE(f.assistant->isRunning());
  EXPECT_TRUE(f.log.contains("card gone"));
  EXPECT_EQ(f.reveals, 0);
}

// Pixels of Olvu's blue icon in a picture (the tiles and rows around it are white or grey).
int iconPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // White and grey have as much red as blue, so the red limit rules them out: a grey of 220,
      // 220, 220 passes the blue test and fails on red. Mostly transparent pixels do not count.
      if (c.alpha() > 128 && c.blue() > 200 && c.red() < 120) ++count;
    }
  return count;
}

// The guide card's drag row and the prompt's and guide's pictures of Olvu show its icon, also
// where nothing set an application-wide window icon (this test program sets none).
TEST(PermissionGuideCard, EveryPictureOfOlvuShowsItsIcon) {
  PermissionGuideCardWindow card(QStringLiteral("将 Olvu 拖到列表中"), QUrl(), {});
  card.show();
  const QImage row = card.dragRow()->grab().toImage();
  // Only the strip from x 10 to 35 is counted, so blue elsewhere in the row cannot pass for the
  // icon.
  EXPECT_GT(iconPixels(row.copy(10, 0, 26, row.height())), 20) << "the drag row's icon is blank";

  PasteAutomationPermissionPromptWindow prompt(QStringLiteral("Text Editor"), {});
  PasteAutomationPermissionGuideWindow guide({});
  for (QWidget* window : {static_cast<QWidget*>(&prompt), static_cast<QWidget*>(&guide)}) {
    int labels = 0;
    for (QLabel* label : window->findChildren<QLabel*>())
      if (label->accessibleName() == "Olvu") {
        ++labels;
        EXPECT_GT(iconPixels(label->pixmap().toImage()), 20) << "a blank icon";
      }
    // Without this count a window with no such label would pass, as the loop would have checked
    // nothing.
    EXPECT_GT(labels, 0);
  }
}

// Every line of the guide's words shows whole in every interface language: the explanation is
// as high as its lines at its own width, within the fixed window.
TEST(PasteAutomationPermissionWindows, TheGuidesWordsShowWholeInEveryLanguage) {
  for (const AppInterfaceLanguage language :
       {AppInterfaceLanguage::Chinese, AppInterfaceLanguage::TraditionalChinese,
        AppInterfaceLanguage::English, AppInterfaceLanguage::Japanese, AppInterfaceLanguage::French,
        AppInterfaceLanguage::German}) {
    SCOPED_TRACE(resolvedLanguageCode(language).toStdString());
    // The guide is given no language, so the choice goes through the shared preferences and is
    // saved before the window is built.
    AppLocalization::saveInterfaceLanguagePreference(language, Preferences::standard());
    PasteAutomationPermissionGuideWindow guide({});
    guide.show();
    // Lets pending show and layout events run before the labels are measured.
    QApplication::processEvents();
    EXPECT_EQ(test::cutLabels(guide), QStringList());
  }
  // Removes the key written above, so later tests in the same process do not inherit German, the
  // last language of the loop.
  Preferences::standard().remove(AppLocalization::kInterfaceLanguageKey);
}

// A button closes first (onClosed), then runs its action; a plain close cancels.
TEST(PasteAutomationPermissionWindows, CloseRules) {
  QStringList calls;
  // The handlers go by position: enable, copy, restart, cancel, closed. All but restart and closed
  // receive the state of the box.
  auto* prompt = new PasteAutomationPermissionPromptWindow(
      QStringLiteral("Text Editor"),
      {[&](bool box) { calls << QStringLiteral("enable %1").arg(box); },
       [&](bool box) { calls << QStringLiteral("copy %1").arg(box); }, [&] { calls << "restart"; },
       [&](bool box) { calls << QStringLiteral("cancel %1").arg(box); },
       [&] { calls << "closed"; }});
  prompt->show();
  prompt->suppressBox()->setChecked(true);
  QTest::mouseClick(prompt->copyButton(), Qt::LeftButton);
  // No cancel appears although the window closed: a button's close must not count as one.
  EXPECT_EQ(calls, (QStringList{"closed", "copy 1"}));

  calls.clear();
  auto* second = new PasteAutomationPermissionPromptWindow(
      QStringLiteral("Text Editor"),
      {[&](bool box) { calls << QStringLiteral("enable %1").arg(box); }, nullptr, nullptr,
       [&](bool box) { calls << QStringLiteral("cancel %1").arg(box); },
       [&] { calls << "closed"; }});
  second->show();
  second->suppressBox()->setChecked(true);
  second->close();
  // The order is the reverse of a button's: cancel runs first, then closed.
  EXPECT_EQ(calls, (QStringList{"cancel 1", "closed"}));

  calls.clear();
  auto* third = new PasteAutomationPermissionPromptWindow(
      QString(), {[&](bool box) { calls << QStringLiteral("enable %1").arg(box); }, nullptr,
                  nullptr, nullptr, [&] { calls << "closed"; }});
  third->show();
  QTest::keyClick(third, Qt::Key_Return);
  EXPECT_EQ(calls, (QStringList{"closed", "enable 0"}));

  calls.clear();
  auto* guide = new PasteAutomationPermissionGuideWindow(
      {[&] { calls << "open"; }, [&] { calls << "restart"; }, [&] { calls << "cancel"; },
       [&] { calls << "closed"; }});
  guide->show();
  EXPECT_EQ(guide->size(), QSize(620, 620));
  QTest::mouseClick(guide->openButton(), Qt::LeftButton);
  EXPECT_EQ(calls, (QStringList{"closed", "open"}));
  // These windows are on the heap and the test does not delete them. Any deletion they put off
  // when closing is carried out now, while calls, which their handlers refer to, still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace olvu
