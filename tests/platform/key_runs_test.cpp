#include "platform/key_runs.h"

#include <gtest/gtest.h>

#include <vector>

namespace olvu {
namespace {

constexpr quint32 kSuper = 133, kShift = 50, kV = 55, kA = 38;
constexpr quint32 kPanel = 1, kStack = 2;

// One event of the keyboard as the server stamps it: a key down or up, or the press of a
// grabbed combination (`combination`, with the gap the runs tell for it).
struct Event {
  enum Kind { Down, Up, Combination } kind;
  quint32 key = 0;
  quint32 time = 0;
  std::optional<qint32> gap = std::nullopt;
};

// A combination pressed in full: its modifiers and key down 40 ms apart from `at`, the
// combination's press with the key, then everything up 40 ms apart.
std::vector<Event> chord(quint32 at, quint32 id, std::optional<qint32> gap) {
  return {{Event::Down, kSuper, at},    {Event::Down, kShift, at + 40},
          {Event::Down, kV, at + 80},   {Event::Combination, id, at + 80, gap},
          {Event::Up, kV, at + 120},    {Event::Up, kShift, at + 160},
          {Event::Up, kSuper, at + 200}};
}

std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(KeyRuns, TellHowSoonACombinationLetGoWasPressedAgain) {
  const struct Row {
    const char* name;
    std::vector<Event> events;
  } rows[] = {
      {"pressed twice, up for 0.1 s between", chord(1000, kPanel, {}) + chord(1300, kPanel, 100)},
      {"pressed twice, up for 2 s between", chord(1000, kPanel, {}) + chord(3200, kPanel, 2000)},
      {"another combination before", chord(1000, kStack, {}) + chord(1300, kPanel, {})},
      {"a letter typed between",
       chord(1000, kPanel, {}) +
           std::vector<Event>{{Event::Down, kA, 1250}, {Event::Up, kA, 1290}} +
           chord(1400, kPanel, {})},
      // Modifiers held, the key tapped twice: one run; the second tap follows on the first.
      {"key tapped twice under held modifiers",
       chord(1000, kPanel, {}) + std::vector<Event>{{Event::Down, kSuper, 1300},
                                                    {Event::Down, kV, 1340},
                                                    {Event::Combination, kPanel, 1340, 100},
                                                    {Event::Up, kV, 1380},
                                                    {Event::Down, kV, 1480},
                                                    {Event::Combination, kPanel, 1480, {}},
                                                    {Event::Up, kV, 1520},
                                                    {Event::Up, kSuper, 1560}}},
      // A release never seen keeps the run open: nothing is told.
      {"a key still down", std::vector<Event>{{Event::Down, kA, 900}} + chord(1000, kPanel, {}) +
                               chord(1300, kPanel, {})},
      // No raw key seen at all (the server has no raw events): nothing is told.
      {"no keys seen", std::vector<Event>{{Event::Combination, kPanel, 1000, {}},
                                          {Event::Combination, kPanel, 1300, {}}}},
      {"a release of a key pressed before watching began",
       std::vector<Event>{{Event::Up, kShift, 900}} + chord(1000, kPanel, {}) +
           chord(1250, kPanel, 50)},
      {"server clock wrapped",
       chord(0xffffff00u, kPanel, {}) + chord(0xffffff00u + 300, kPanel, 100)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KeyRuns runs;
    int index = 0;
    for (const Event& event : row.events) {
      switch (event.kind) {
      case Event::Down:
        runs.keyPressed(event.key, event.time);
        break;
      case Event::Up:
        runs.keyReleased(event.key, event.time);
        break;
      case Event::Combination:
        EXPECT_EQ(runs.combinationPressed(event.key), event.gap) << "event " << index;
        break;
      }
      ++index;
    }
  }
}

} // namespace
} // namespace olvu
