#include "foundation/published.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(PublishedTest, ObserversHearEachRealChangeBeforeTheAfterSetRule) {
  Published<int> value{1};
  Published<int> other{0};
  QObject context;
  QStringList heard;
  value.observe(&context, [&] { heard << QStringLiteral("value %1").arg(value()); });
  other.observe(&context, [&] { heard << QStringLiteral("other %1").arg(other()); });
  // A rule that clamps sets the value again: observers hear the given, then the clamped one.
  value.setAfterSet([&] {
    heard << QStringLiteral("rule %1").arg(value());
    if (value() > 10) value.set(10);
  });
  heard.clear();

  value.set(1); // the same value: nothing
  value.set(5);
  value.set(50);
  EXPECT_EQ(heard,
            (QStringList{"value 5", "rule 5", "value 50", "rule 50", "value 10", "rule 10"}));

  // Observers go with their context.
  heard.clear();
  {
    QObject shortLived;
    value.observe(&shortLived, [&] { heard << QStringLiteral("short %1").arg(value()); });
  }
  value.setAfterSet({});
  value.set(3);
  EXPECT_EQ(heard, (QStringList{"short 10", "value 3"}));
}

} // namespace
} // namespace olvu
