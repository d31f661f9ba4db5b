/*
 * Checks how a language is chosen and how a text is then looked up and filled in. The system's
 * preferences or a stored choice give a language, and lookup ends at the key itself when nothing
 * matches. The system language override and the standard preferences are shared by the whole
 * process, so the fixture clears both after each test. The last test covers printf-style
 * formatting on its own.
 */
#include "foundation/app_localization.h"

#include "foundation/preferences.h"
#include "foundation/printf_format.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

class AppLocalizationTest : public ::testing::Test {
protected:
  void TearDown() override {
    setSystemPreferredLanguagesForTesting(std::nullopt);
    Preferences::standard().remove(AppLocalization::kInterfaceLanguageKey);
  }
};

TEST_F(AppLocalizationTest, RawValuesAreExact) {
  for (AppInterfaceLanguage language : kAllAppInterfaceLanguages)
    EXPECT_EQ(appInterfaceLanguageFromRaw(toRaw(language)), language);
  // Raw values are matched with case, so a near miss is no language.
  EXPECT_EQ(appInterfaceLanguageFromRaw("zh-hans"), std::nullopt);
  EXPECT_EQ(appInterfaceLanguageFromRaw("EN"), std::nullopt);
  EXPECT_EQ(toRaw(AppInterfaceLanguage::FollowSystem), "system");
}

TEST_F(AppLocalizationTest, SystemLanguageIsTheFirstSupportedPreference) {
  struct Case {
    QStringList preferred;
    QString code;
  };
  // The first supported entry wins: pt-BR has no match, so fr-CA gives fr ahead of en-US. Chinese
  // goes by the script if one is named, else by region: TW and HK give zh-Hant, SG and a bare zh
  // give zh-Hans. With no match at all the answer is en.
  const Case cases[] = {
      {{"pt-BR", "fr-CA", "en-US"}, "fr"},
      {{"zh_TW"}, "zh-Hant"},
      {{"zh-HK"}, "zh-Hant"},
      {{"zh-Hant-TW"}, "zh-Hant"},
      {{"zh-SG"}, "zh-Hans"},
      {{"yue-Hant-HK", "de-CH"}, "zh-Hant"},
      {{"yue-Hans-CN"}, "zh-Hans"},
      {{"de-CH"}, "de"},
      {{"ko-KR", "en-GB"}, "en"},
      {{"zh-Hans-CN"}, "zh-Hans"},
      {{"zh"}, "zh-Hans"},
      {{"de-AT", "ja"}, "de"},
      {{"ko"}, "en"},
      {{}, "en"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(languageCodeForPreferredLanguages(c.preferred), c.code)
        << c.preferred.join(',').toStdString();
}

TEST_F(AppLocalizationTest, LanguageFolderCandidates) {
  struct Case {
    QString code;
    QStringList candidates;
  };
  // The code itself comes first, then its Chinese siblings or bare language, then en, with no
  // entry twice: zh_TW moves ahead of zh-Hant, and en gives a single entry.
  const Case cases[] = {
      {"zh-Hans", {"zh-Hans", "zh_CN", "zh", "en"}},
      {"zh-Hant", {"zh-Hant", "zh_TW", "zh_HK", "zh", "en"}},
      {"zh_TW", {"zh_TW", "zh-Hant", "zh_HK", "zh", "en"}},
      {"en", {"en"}},
      {"en_GB", {"en_GB", "en"}},
      {"ja", {"ja", "en"}},
      {"pt_BR", {"pt_BR", "pt", "en"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AppLocalization::bundleLanguageCandidates(c.code), c.candidates)
        << c.code.toStdString();
}

TEST_F(AppLocalizationTest, LookupFallsBackToTheKey) {
  EXPECT_EQ(AppLocalization::string("退出", AppInterfaceLanguage::English), "Quit");
  EXPECT_EQ(AppLocalization::string("退出", AppInterfaceLanguage::German), "Beenden");
  EXPECT_EQ(AppLocalization::string("退出", AppInterfaceLanguage::Chinese), "退出");
  // A key that no table holds comes back unchanged, which still reads as text because the keys are
  // the Chinese wording.
  EXPECT_EQ(AppLocalization::string("没有这个键", AppInterfaceLanguage::English), "没有这个键");
  EXPECT_EQ(AppLocalization::string("退出", QLocale("fr_FR")), "Quitter");
  EXPECT_EQ(AppLocalization::string("退出", QLocale("pt_BR")), "Quit"); // no table: English
}

TEST_F(AppLocalizationTest, CurrentStringFollowsTheStoredPreference) {
  setSystemPreferredLanguagesForTesting(QStringList{"ja-JP"});
  EXPECT_EQ(AppLocalization::currentString("退出"), "終了");
  // Treated like no stored choice, so the system's Japanese still applies.
  Preferences::standard().set(AppLocalization::kInterfaceLanguageKey, "EN"); // unrecognised
  EXPECT_EQ(AppLocalization::currentString("退出"), "終了");
  AppLocalization::saveInterfaceLanguagePreference(AppInterfaceLanguage::TraditionalChinese,
                                                   Preferences::standard());
  EXPECT_EQ(AppLocalization::currentString("退出"), "結束");
}

TEST_F(AppLocalizationTest, ScreenshotTargetLanguageFallbackChain) {
  setSystemPreferredLanguagesForTesting(QStringList{"de-DE"});
  auto prefs = Preferences::makePrivate();
  using AppLocalization::loadScreenshotTranslationTargetLanguage;
  EXPECT_EQ(loadScreenshotTranslationTargetLanguage(*prefs), AppInterfaceLanguage::German);
  AppLocalization::saveInterfaceLanguagePreference(AppInterfaceLanguage::French, *prefs);
  EXPECT_EQ(loadScreenshotTranslationTargetLanguage(*prefs), AppInterfaceLanguage::French);
  // A stored "system" hands over to the interface language, French here, not straight to the
  // system's German.
  prefs->set(AppLocalization::kScreenshotTranslationTargetLanguageKey, "system");
  EXPECT_EQ(loadScreenshotTranslationTargetLanguage(*prefs), AppInterfaceLanguage::French);
  AppLocalization::saveScreenshotTranslationTargetLanguage(AppInterfaceLanguage::Japanese, *prefs);
  EXPECT_EQ(AppLocalization::screenshotTranslationTargetLanguageIdentifier(*prefs), "ja");
}

TEST(PrintfFormatTest, FillsSpecifiers) {
  struct Case {
    QString format;
    QVariantList arguments;
    QString locale;
    QString expected;
  };
  // Integers get no grouping even in en_US, while %.1f takes the locale's decimal sign: 2.34
  // becomes 2,3 in German. Numbered specifiers pick arguments by position, and a specifier without
  // an argument stays as written.
  const Case cases[] = {
      {"%lld 个结果", {3}, "zh_CN", "3 个结果"},
      {"%lld items", {12345}, "en_US", "12345 items"},
      {"%@ / %@", {"a", "b"}, "en_US", "a / b"},
      {"%2$@ %1$@", {"a", "b"}, "en_US", "b a"},
      {"%.1f%%", {2.34}, "de_DE", "2,3%"},
      {"%@ and %@", {"only"}, "en_US", "only and %@"},
      {"100% sure", {}, "en_US", "100% sure"},
      {"失败。\n\n%@", {"磁盘已满"}, "zh_CN", "失败。\n\n磁盘已满"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatPrintfStyle(c.format, c.arguments, QLocale(c.locale)), c.expected)
        << c.format.toStdString();
}

} // namespace
} // namespace olvu
