/*
 * Checks the onboarding from the inside out: first the plain functions that choose a language,
 * move between steps, rewrite shortcuts and measure the welcome page, then the real window, driven
 * by key presses and clicks. The window tests pass in an environment whose callbacks append to a
 * list, which shows both what ran and in what order. Those callbacks point into the recording
 * object, so it has to outlive the window.
 */
#include "features/onboarding/first_launch_onboarding_step.h"
#include "features/onboarding/first_launch_onboarding_window.h"
#include "features/onboarding/onboarding_pages.h"
#include "foundation/app_localization.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using Step = FirstLaunchOnboardingStep;
namespace F = FirstLaunchOnboarding;

TEST(FirstLaunchOnboarding, LanguageFollowsThePreferredLanguagesOnly) {
  // The first supported language wins, not the first entry: {"es", "de-AT"} skips Spanish and
  // gives "de", while {"ja_JP", "zh-CN"} stops at "ja". An empty list falls back to "en". For
  // Chinese the script or region decides, and a bare "zh" counts as Simplified.
  const std::pair<QStringList, const char*> cases[] = {
      {{"zh-HK"}, "zh-Hant"},
      {{"zh_HK"}, "zh-Hant"},
      {{"zh-Hant-TW"}, "zh-Hant"},
      {{"zh-MO"}, "zh-Hant"},
      {{"zh-CN"}, "zh-Hans"},
      {{"zh"}, "zh-Hans"},
      {{"es-ES"}, "en"},
      {{"es", "de-AT"}, "de"},
      {{"ja_JP", "zh-CN"}, "ja"},
      {{"fr-CA"}, "fr"},
      {{}, "en"},
      {{"en-GB"}, "en"},
  };
  for (const auto& [languages, code] : cases)
    EXPECT_EQ(F::languageCode(languages), code) << languages.join(',').toStdString();
}

TEST(FirstLaunchOnboarding, StepsMoveWithinTheirBounds) {
  EXPECT_EQ(F::stepFromRawValue(0), Step::Welcome);
  EXPECT_EQ(F::stepFromRawValue(4), Step::Done);
  // Raw values run from 0 to 4. One outside is refused with no value, unlike back and next below,
  // which stay put at the ends.
  EXPECT_EQ(F::stepFromRawValue(5), std::nullopt);
  EXPECT_EQ(F::stepFromRawValue(-1), std::nullopt);
  EXPECT_EQ(F::back(Step::Welcome), Step::Welcome);
  EXPECT_EQ(F::next(Step::Done), Step::Done);
  EXPECT_EQ(F::next(Step::Privacy), Step::Done);
  EXPECT_EQ(F::positionText(Step::Welcome), "1 / 5");
  EXPECT_EQ(F::positionText(Step::Done), "5 / 5");
  EXPECT_FALSE(F::header(Step::Welcome));
  EXPECT_STREQ(F::header(Step::Privacy)->symbol, "lock.laptopcomputer");
}

TEST(OnboardingPages, ShortcutsAreShownAsThisDesktopsKeys) {
  EXPECT_EQ(OnboardingPages::keycaps(QStringLiteral("⌘⇧V")), (QStringList{"Super", "Shift", "V"}));
  EXPECT_EQ(OnboardingPages::keycaps(QStringLiteral("⌃⌥C")), (QStringList{"Ctrl", "Alt", "C"}));
  EXPECT_EQ(OnboardingPages::shortcutTiles()[1].keys, QStringLiteral("⌃⌥C"));
  // Shortcuts written with or without plus signs come out joined by them, and ⇧⌘ is put in the
  // order Super, Shift. The words around them stay.
  EXPECT_EQ(OnboardingPages::withDisplayedShortcuts(QStringLiteral("按 ⌘+⇧+V，随时按下⇧⌘L")),
            QStringLiteral("按 Super+Shift+V，随时按下Super+Shift+L"));
  // A lone ⌥ becomes two keys, Ctrl and Alt, which agrees with the tile's ⌃⌥C checked above.
  EXPECT_EQ(OnboardingPages::withDisplayedShortcuts(QStringLiteral("按 ⌥+C，启动")),
            QStringLiteral("按 Ctrl+Alt+C，启动"));
}

TEST(OnboardingPages, WelcomeMeasuresAndGrid) {
  const auto m = OnboardingPages::welcomeMetrics(QSizeF(900, 478));
  EXPECT_DOUBLE_EQ(m.sideInset, 63);
  // What the two side insets leave: 900 − 2 × 63 = 774.
  EXPECT_DOUBLE_EQ(m.contentWidth, 774);
  EXPECT_NEAR(m.previewHeight, 124.47, 0.01);
  EXPECT_DOUBLE_EQ(OnboardingPages::welcomeMetrics(QSizeF(400, 300)).previewHeight, 118);
  const QList<double> lines = OnboardingPages::gridLines(900);
  EXPECT_EQ(lines.first(), 0);
  EXPECT_EQ(lines.last(), 874);
}

struct Finishing {
  QStringList calls;
  FirstLaunchOnboardingEnvironment env() {
    FirstLaunchOnboardingEnvironment e;
    e.preferredLanguages = {QStringLiteral("zh-CN")};
    e.markCompleted = [this] { calls << "flag"; };
    e.openSettings = [this](const QString& page) { calls << "settings:" + page; };
    e.onFinish = [this] { calls << "finish"; };
    return e;
  }
};

TEST(FirstLaunchOnboardingWindow, ReturnWalksThroughAndFinishesInOrder) {
  Finishing f;
  auto* window = new FirstLaunchOnboardingWindow(f.env());
  window->show();
  EXPECT_EQ(window->size(), QSize(900, 580));
  EXPECT_FALSE(window->backButton()->isEnabled());
  EXPECT_EQ(window->positionLabel()->text(), "1 / 5");
  for (int i = 0; i < 4; ++i)
    QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(window->step(), Step::Done);
  EXPECT_EQ(window->positionLabel()->text(), "5 / 5");
  EXPECT_EQ(window->nextButton()->text(), "完成");
  // Arriving at the last step reports nothing; it takes one more confirmation there.
  EXPECT_TRUE(f.calls.isEmpty());
  QTest::mouseClick(window->backButton(), Qt::LeftButton);
  EXPECT_EQ(window->step(), Step::Privacy);
  // The keypad's Enter is a different key with its own modifier and has to act like Return: it
  // leads from Privacy to Done, and the Return after it finishes.
  QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(f.calls, (QStringList{"flag", "settings:authorization", "finish"}));
  delete window;
}

TEST(FirstLaunchOnboardingWindow, ClosingFinishesNothing) {
  Finishing f;
  auto* window = new FirstLaunchOnboardingWindow(f.env());
  window->show();
  QTest::keyClick(window, Qt::Key_Return);
  bool closed = false;
  // Connected before the close and read right after it, so the signal has to come during close()
  // itself.
  QObject::connect(window, &FirstLaunchOnboardingWindow::closed, [&] { closed = true; });
  window->close(); // deletes itself
  EXPECT_TRUE(closed);
  EXPECT_TRUE(f.calls.isEmpty());
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

// The welcome page's three value cards hold their words whole in every interface language at
// the guide's size: each title on one line and each detail in two, shrunk no further than
// their floors.
TEST(OnboardingPages, WelcomeValueCardsHoldTheirWordsInEveryLanguage) {
  const double contentWidth = OnboardingPages::welcomeMetrics(QSizeF(900, 478)).contentWidth;
  for (const AppInterfaceLanguage language :
       {AppInterfaceLanguage::Chinese, AppInterfaceLanguage::TraditionalChinese,
        AppInterfaceLanguage::English, AppInterfaceLanguage::Japanese, AppInterfaceLanguage::French,
        AppInterfaceLanguage::German}) {
    OnboardingPaintContext context;
    // The language is passed in directly instead of being saved as a preference, so no round
    // leaves a setting behind.
    context.localize = [language](const QString& key) {
      return AppLocalization::string(key, language);
    };
    for (const OnboardingPages::WelcomeValueRow& row : OnboardingPages::welcomeValueRows()) {
      const QString title = context.text(row.title);
      const QString detail = context.text(row.detail);
      SCOPED_TRACE(QString(title + " / " + detail).toStdString());
      const auto fit = OnboardingPages::fitWelcomeValueCard(title, detail, contentWidth);
      EXPECT_TRUE(fit.fits) << fit.titleSize << " " << fit.detailSize;
    }
  }
}

} // namespace
} // namespace olvu
