/*
 * Checks how a failed store opening is turned into a plan: retry silently, or ask with a given set
 * of choices. Each row hands one failure and its number of failed attempts to
 * StartupStoreAlert::plan and compares the result. The alert texts are gathered over all rows and
 * counted at the end.
 */
#include "app/startup_store_alert.h"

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
    // Includes the failure at hand, so the first one is 1. Busy retries silently up to and
    // including kAutomaticBusyRetries, and asks from the next failure on.
    int failedAttempts;
    bool retryWithoutAsking;
    std::vector<Choice> choices;
    Choice defaultChoice;
    // Compared for equality, so a false value also demands that the path is absent from the text.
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
    // The order counts as well as the content.
    EXPECT_EQ(plan.choices, row.choices);
    EXPECT_EQ(plan.defaultChoice, row.defaultChoice);
    // Escape and Enter never change a file.
    EXPECT_EQ(plan.escapeChoice, Choice::Quit);
    EXPECT_NE(plan.defaultChoice, Choice::MoveAsideAndStartFresh);
    EXPECT_EQ(plan.informativeText.contains(where), row.namesTheFolder);
    EXPECT_FALSE(plan.text.isEmpty());
    texts.insert(plan.text);
  }
  // Busy has three rows with one text; every other failure says something of its own.
  EXPECT_EQ(texts.size(), static_cast<qsizetype>(std::size(rows)) - 2);
}

} // namespace
} // namespace olvu::test
