#include "platform/linux/logind_wake_notifier.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// The session's PropertiesChanged: only "Active" becoming true counts; a bare invalidation
// means its value must be read.
TEST(LogindWakeNotifierTest, ASessionCountsAsBackWhenActiveTurnsTrue) {
  using Change = LogindWakeNotifier::SessionChange;
  struct Row {
    QVariantMap changed;
    QStringList invalidated;
    Change expected;
  };
  const Row rows[] = {
      {{{"Active", true}}, {}, Change::Active},        {{{"Active", false}}, {}, Change::None},
      {{{"IdleHint", true}}, {}, Change::None},        {{}, {"Active"}, Change::ReadActive},
      {{{"Active", false}}, {"Active"}, Change::None}, {{}, {}, Change::None},
  };
  for (const Row& row : rows)
    EXPECT_EQ(LogindWakeNotifier::sessionChange(row.changed, row.invalidated), row.expected);
}

} // namespace
} // namespace olvu
