/*
 * Tests how a failure to open the stores at launch becomes an alert: its buttons, its default and
 * Escape answers, whether it retries unasked, and its wording. plan takes the failure, the store
 * folder, the number of failed attempts and a detail text, and title gives the label of a button.
 * The first test goes through the answers row by row. The second switches the interface language
 * in the shared preferences and compares each translation with the Chinese text.
 */
#include "store/startup_store_alert.h"

#include "foundation/app_localization.h"
#include "foundation/preferences.h"

#include <QSet>
#include <gtest/gtest.h>

namespace olvu::test {
namespace {

using StartupStoreAlert::Choice;
using F = StoreStartupFailure;

TEST(StartupStoreAlertTest, EachFailureHasItsOwnAnswers) {
  const QString where = QStringLiteral("/home/u/.local/share/com.brinmoor.olvu/OlvuStores");
  struct Row {
    const char* name;
    F failure;
    // Counts from 1 at the first failure. A busy store is retried unasked up to and including
    // kAutomaticBusyRetries, and one attempt later the user is asked.
    int failedAttempts;
    bool retryWithoutAsking;
    std::vector<Choice> choices;
    Choice defaultChoice;
    // False for Other alone, whose text does not mention the folder.
    bool namesTheFolder;
  };
  const Row rows[] = {
      {"busy: first failure retries",
       F::Busy,
       1,
       true,
       {Choice::TryAgain, Choice::Quit},
       Choice::TryAgain,
       true},
      {"busy: last automatic retry",
       F::Busy,
       StartupStoreAlert::kAutomaticBusyRetries,
       true,
       {Choice::TryAgain, Choice::Quit},
       Choice::TryAgain,
       true},
      {"busy: then asks",
       F::Busy,
       StartupStoreAlert::kAutomaticBusyRetries + 1,
       false,
       {Choice::TryAgain, Choice::Quit},
       Choice::TryAgain,
       true},
      {"read-only: says where and quits",
       F::ReadOnly,
       1,
       false,
       {Choice::Quit},
       Choice::Quit,
       true},
      {"damaged: offers to move aside",
       F::Damaged,
       1,
       false,
       {Choice::MoveAsideAndStartFresh, Choice::Quit},
       Choice::Quit,
       true},
      {"failed upgrade: offers to move aside",
       F::MigrationFailed,
       1,
       false,
       {Choice::MoveAsideAndStartFresh, Choice::Quit},
       Choice::Quit,
       true},
      {"incomplete reset: quits", F::ResetIncomplete, 1, false, {Choice::Quit}, Choice::Quit, true},
      {"anything else: quits", F::Other, 1, false, {Choice::Quit}, Choice::Quit, false},
  };
  QSet<QString> texts;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto plan = StartupStoreAlert::plan(row.failure, where, row.failedAttempts, "disk I/O");
    EXPECT_EQ(plan.retryWithoutAsking, row.retryWithoutAsking);
    EXPECT_EQ(plan.choices, row.choices);
    EXPECT_EQ(plan.defaultChoice, row.defaultChoice);
    // Escape and Enter never change a file.
    EXPECT_EQ(plan.escapeChoice, Choice::Quit);
    EXPECT_NE(plan.defaultChoice, Choice::MoveAsideAndStartFresh);
    EXPECT_EQ(plan.informativeText.contains(where), row.namesTheFolder);
    EXPECT_FALSE(plan.text.isEmpty());
    // Equal texts collapse in the set, so the eight rows must leave six entries.
    texts.insert(plan.text);
  }
  // Busy has three rows with one text; every other failure says something of its own.
  EXPECT_EQ(texts.size(), static_cast<qsizetype>(std::size(rows)) - 2);
}

// Each alert speaks the interface language, its buttons too. The description of an unforeseen
// failure comes from SQLite or Qt in English: it is only the last, labelled line, never the
// alert's message.
TEST(StartupStoreAlertTest, EveryTextIsInTheInterfaceLanguage) {
  Preferences& standard = Preferences::standard();
  const QString key = QString::fromLatin1(AppLocalization::kInterfaceLanguageKey);
  // The language is kept in the process-wide preferences. The value found here is put back at the
  // end, as later tests would otherwise run in German, the last language set below.
  const std::optional<QString> before = standard.string(key);
  const QString where = QStringLiteral("/home/u/.local/share/com.brinmoor.olvu/OlvuStores");
  const QString detail = QStringLiteral("disk I/O error");
  // plan is not told a language, so the preference has to be saved before the call. One attempt
  // above the automatic retries selects the busy alert that asks.
  auto planIn = [&](AppInterfaceLanguage language, F failure) {
    AppLocalization::saveInterfaceLanguagePreference(language, standard);
    return StartupStoreAlert::plan(failure, where, StartupStoreAlert::kAutomaticBusyRetries + 1,
                                   detail);
  };
  // The button titles follow the saved preference too, so it is set again here and the result does
  // not depend on which helper ran before.
  auto titlesIn = [&](AppInterfaceLanguage language, const std::vector<Choice>& choices) {
    AppLocalization::saveInterfaceLanguagePreference(language, standard);
    QStringList titles;
    for (Choice choice : choices)
      titles << StartupStoreAlert::title(choice);
    return titles;
  };
  for (F failure :
       {F::Busy, F::ReadOnly, F::Damaged, F::MigrationFailed, F::ResetIncomplete, F::Other}) {
    // The Chinese plan is the reference that the other five languages have to differ from.
    const auto source = planIn(AppInterfaceLanguage::Chinese, failure);
    const QStringList sourceTitles = titlesIn(AppInterfaceLanguage::Chinese, source.choices);
    for (AppInterfaceLanguage language :
         {AppInterfaceLanguage::Chinese, AppInterfaceLanguage::TraditionalChinese,
          AppInterfaceLanguage::English, AppInterfaceLanguage::Japanese,
          AppInterfaceLanguage::French, AppInterfaceLanguage::German}) {
      SCOPED_TRACE(testing::Message() << int(failure) << " in " << int(language));
      const auto plan = planIn(language, failure);
      // The message ends at the first blank line. The detail text may only come after it, and only
      // for Other.
      const QString message = plan.informativeText.section(QStringLiteral("\n\n"), 0, 0);
      EXPECT_FALSE(message.contains(detail));
      EXPECT_EQ(plan.informativeText.contains(detail), failure == F::Other);
      if (failure == F::Other) {
        const QString lastLine = plan.informativeText.section(QLatin1Char('\n'), -1);
        EXPECT_TRUE(lastLine.endsWith(detail));
        EXPECT_NE(lastLine, detail); // labelled
      }
      // Chinese would be compared with itself below, and each check would fail.
      if (language == AppInterfaceLanguage::Chinese) continue;
      EXPECT_NE(plan.text, source.text);
      EXPECT_NE(message, source.informativeText.section(QStringLiteral("\n\n"), 0, 0));
      // Titles are compared by position, which relies on a failure offering the same choices in
      // the same order in both languages.
      const QStringList titles = titlesIn(language, plan.choices);
      for (qsizetype i = 0; i < titles.size(); ++i)
        EXPECT_NE(titles[i], sourceTitles[i]);
    }
  }
  // Removes the key if it was not set before, instead of storing an empty value. The checks above
  // are all EXPECT, so a failed one does not return early and skip this line. The casts give both
  // branches the type void.
  before ? (void)standard.set(key, *before) : (void)standard.remove(key);
}

} // namespace
} // namespace olvu::test
