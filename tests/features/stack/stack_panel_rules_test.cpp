/*
 * Checks the stack panel's calculations through tables of literal inputs and expected results:
 * glass opacities, window placement, drop position and the entries shown during a drag. The last
 * two share one convention, since the index that insertionIndex yields for a drag is the kind of
 * placeholder index makeListEntries takes. Each test loops over its own table with non-fatal
 * checks, so one failing case does not hide the others.
 */
#include "features/stack/stack_panel_drop.h"
#include "features/stack/stack_panel_geometry.h"
#include "features/stack/stack_panel_glass.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Different numbers give different ids. Start from 1, because 0 would make the null QUuid.
QUuid id(int n) {
  return QUuid(static_cast<uint>(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST(StackPanelRulesTest, GlassOpacities) {
  using G = StackPanelGlassOpacities;
  // Inputs outside 0 to 1 behave like the nearest end. In between, most fields fall linearly, so
  // 0.5 gives a tint of 0.5 * 0.78 = 0.39. Material follows 1 - 0.62 * q, giving 0.69 at 0.5, but
  // it does not run on to 0.38: it is still on that line at 0.995 and already 0 at 0.99525.
  struct Case {
    double q;
    G expected;
  } cases[] = {
      {-0.5, {0.78, 1.0, 1.0, 1.0, 1.0, 0.38}},
      {0.0, {0.78, 1.0, 1.0, 1.0, 1.0, 0.38}},
      {0.5, {0.39, 0.69, 0.5, 0.5, 0.5, 0.19}},
      {0.9952502098060213,
       {(1 - 0.9952502098060213) * 0.78, 0.0, 1 - 0.9952502098060213, 1 - 0.9952502098060213,
        1 - 0.9952502098060213, (1 - 0.9952502098060213) * 0.38}},
      {0.995,
       {(1 - 0.995) * 0.78, 1 - 0.62 * 0.995, 1 - 0.995, 1 - 0.995, 1 - 0.995, (1 - 0.995) * 0.38}},
      {1.0, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
      {1.5, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    const G got = G::forPanelOpacity(c.q);
    EXPECT_DOUBLE_EQ(got.tint, c.expected.tint) << c.q;
    EXPECT_DOUBLE_EQ(got.material, c.expected.material) << c.q;
    EXPECT_DOUBLE_EQ(got.overlayScale, c.expected.overlayScale) << c.q;
    EXPECT_DOUBLE_EQ(got.highlightScale, c.expected.highlightScale) << c.q;
    EXPECT_DOUBLE_EQ(got.rimHighlightScale, c.expected.rimHighlightScale) << c.q;
    EXPECT_DOUBLE_EQ(got.rimDarkEdgeScale, c.expected.rimDarkEdgeScale) << c.q;
  }
}

TEST(StackPanelRulesTest, Geometry) {
  const QRect wide(0, 0, 1600, 1000);
  const QRect moved(300, 100, 320, 560);
  // A new panel sits 20 from the right edge and is centred vertically: for 1600 x 1000, x is 1600
  // - 320 - 20 = 1260 and y is (1000 - 560) / 2 = 220. A kept frame wins only while it is still on
  // a screen.
  struct Case {
    const char* name;
    std::optional<QRect> kept;
    QList<QRect> screens;
    QRect presentation;
    QRect expected;
  } cases[] = {
      {"600 high",
       std::nullopt,
       {QRect(0, 0, 1000, 600)},
       QRect(0, 0, 1000, 600),
       QRect(660, 60, 320, 480)},
      {"900 high",
       std::nullopt,
       {QRect(0, 0, 1000, 900)},
       QRect(0, 0, 1000, 900),
       QRect(660, 170, 320, 560)},
      {"1600 x 1000", std::nullopt, {wide}, wide, QRect(1260, 220, 320, 560)},
      {"work area off the origin",
       std::nullopt,
       {QRect(1600, 30, 1000, 600)},
       QRect(1600, 30, 1000, 600),
       QRect(2260, 90, 320, 480)},
      {"moved kept", moved, {wide}, wide, moved},
      {"unplugged re-placed", QRect(2000, 100, 320, 560), {wide}, wide, QRect(1260, 220, 320, 560)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StackPanelGeometry::placement(c.kept, c.screens, c.presentation), c.expected)
        << c.name;
}

TEST(StackPanelRulesTest, InsertionIndex) {
  // Rows 40 high with 10 between them: middles at 20, 70, 120.
  const QList<QUuid> ids{id(1), id(2), id(3)};
  QHash<QUuid, QRectF> frames;
  for (int i = 0; i < 3; ++i)
    frames.insert(ids[i], QRectF(0, i * 50, 300, 40));
  struct Case {
    const char* name;
    int dragged;
    double y;
    QHash<QUuid, QRectF> frames;
    // Counts the other rows whose middle lies above the pointer, leaving out the dragged one.
    // Dragging row 1 to 70.5 passes only the middle at 70, hence 1. A result equal to the row's
    // starting index means no move and is nullopt.
    std::optional<int> expected;
  } cases[] = {
      {"own place", 1, 10, frames, std::nullopt},
      {"just above the second's middle", 1, 69.5, frames, std::nullopt},
      {"just below the second's middle", 1, 70.5, frames, 1},
      {"below the last", 1, 400, frames, 2},
      {"above everything", 3, -20, frames, 0},
      {"the last row over the first's lower half", 3, 30, frames, 1},
      {"no frames yet", 1, 70.5, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    StackPanelDrag drag{id(c.dragged), static_cast<int>(ids.indexOf(id(c.dragged))), {}};
    EXPECT_EQ(drag.insertionIndex(QPointF(10, c.y), ids, c.frames), c.expected) << c.name;
  }
}

TEST(StackPanelRulesTest, ListEntries) {
  using L = StackPanelListEntry;
  const QList<QUuid> ids{id(1), id(2), id(3)};
  // The dragged row stays listed, yet the placeholder index skips it: with row 1 dragged, index 1
  // falls after row 2.
  struct Case {
    const char* name;
    std::optional<StackPanelDrag> drag;
    QList<L> expected;
  } cases[] = {
      {"no drag", std::nullopt, {L::item(id(1)), L::item(id(2)), L::item(id(3))}},
      {"no placeholder",
       StackPanelDrag{id(1), 0, std::nullopt},
       {L::item(id(1)), L::item(id(2)), L::item(id(3))}},
      {"after the second",
       StackPanelDrag{id(1), 0, 1},
       {L::item(id(1)), L::item(id(2)), L::placeholder(1), L::item(id(3))}},
      {"at the end",
       StackPanelDrag{id(2), 1, 2},
       {L::item(id(1)), L::item(id(2)), L::item(id(3)), L::placeholder(2)}},
      {"first",
       StackPanelDrag{id(3), 2, 0},
       {L::placeholder(0), L::item(id(1)), L::item(id(2)), L::item(id(3))}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(makeListEntries(ids, c.drag), c.expected) << c.name;
}

} // namespace
} // namespace olvu
