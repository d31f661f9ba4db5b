#include "quickpaste/data/quick_paste_toggle_rule.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace olvu {
namespace {

using Toggle = QuickPasteToggle;

// Moments as {handled, serverTime}: the monotonic time the program got to the input and the
// display server's time of it (0: unknown, as for a click on the status item).
TEST(QuickPasteToggleRule, GracesCountBetweenTheServersTimesOfThePresses) {
  struct Case {
    const char* name;
    bool panelUp;
    std::optional<InputMoment> lastShow, lastHide;
    InputMoment press;
    Toggle expected;
  };
  const Case cases[] = {
      {"first press", false, {}, {}, {5000ms, 1000}, Toggle::Show},
      {"the hiding press seen again",
       false,
       {},
       InputMoment{5000ms, 1000},
       {5100ms, 1100},
       Toggle::Ignore},
      // The program was busy: it got to the hide and the next press 0.1 s apart, which the
      // user pressed 0.5 s apart.
      {"a press after a hide, both handled late",
       false,
       {},
       InputMoment{5000ms, 1000},
       {5100ms, 1500},
       Toggle::Show},
      {"hidden by a click, no server time",
       false,
       {},
       InputMoment{5000ms, 0},
       {5100ms, 1500},
       Toggle::Ignore},
      {"up a while", true, InputMoment{5000ms, 1000}, {}, {6000ms, 2000}, Toggle::Hide},
      // The show took the program 2 s; the user pressed again 0.6 s after the first press.
      {"a deliberate press while the showing ran late",
       true,
       InputMoment{7000ms, 1000},
       {},
       {7050ms, 1600},
       Toggle::Hide},
      {"the showing press seen again, got to late",
       true,
       InputMoment{5000ms, 1000},
       {},
       {9000ms, 1150},
       Toggle::Ignore},
      {"shown from the status item",
       true,
       InputMoment{5000ms, 0},
       {},
       {5100ms, 1100},
       Toggle::Ignore},
      {"server clock wrapped between them",
       true,
       InputMoment{5000ms, 0xFFFFFF00u},
       {},
       {5010ms, 0x40},
       Toggle::Hide},
      {"server time went back: handled times decide",
       true,
       InputMoment{5000ms, 90000},
       {},
       {5100ms, 100},
       Toggle::Ignore},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decideQuickPasteToggle(c.panelUp, c.press, c.lastShow, c.lastHide), c.expected)
        << c.name;
}

} // namespace
} // namespace olvu
