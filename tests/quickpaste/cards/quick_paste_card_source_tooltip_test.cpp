#include "foundation/manual_clock.h"
#include "quickpaste/cards/quick_paste_card_source_tooltip.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Target = QuickPasteCardSourceTooltip::Target;

TEST(QuickPasteCardSourceTooltip, ShowsAfterASecondOnOneBadgeAndGoesWhenThePointerLeaves) {
  ManualClock clock;
  QStringList log;
  QuickPasteCardSourceTooltip tooltip(
      clock, [&](const Target& t) { log << "show " + t.text; }, [&] { log << "hide"; });
  const Target a{QUuid::createUuid(), "Kate", {10, 10}};
  const Target b{QUuid::createUuid(), "Firefox", {300, 10}};

  tooltip.hover(a);
  clock.advance(900ms);
  tooltip.hover(Target{a.cardID, a.text, {12, 11}}); // resting: the wait goes on
  clock.advance(100ms);
  EXPECT_EQ(log, QStringList{"show Kate"});
  EXPECT_TRUE(tooltip.isShown());

  tooltip.hover(b); // another card's badge starts the second again
  clock.advance(999ms);
  EXPECT_EQ(log, (QStringList{"show Kate", "hide"}));
  clock.advance(1ms);
  EXPECT_EQ(log.last(), "show Firefox");

  tooltip.hover(std::nullopt);
  clock.advance(2s);
  EXPECT_EQ(log, (QStringList{"show Kate", "hide", "show Firefox", "hide"}));
  EXPECT_FALSE(tooltip.isShown());

  tooltip.hover(a); // a pass over a badge shorter than the second shows nothing
  clock.advance(500ms);
  tooltip.hover(std::nullopt);
  clock.advance(2s);
  EXPECT_EQ(log.size(), 4);
}

} // namespace
} // namespace olvu
