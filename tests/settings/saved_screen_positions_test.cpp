/*
 * Checks how positions saved per screen turn into JSON and back, and how the placement book keeps
 * a settings row in step with its own map. The codec is strict for a single entry but lenient for
 * the document, so one bad entry costs no other screen its place. The book takes the row as an
 * argument on each change, and a new book built from that row must equal the old one.
 */
#include "settings/saved_screen_positions.h"

#include "model/app_settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace olvu {
namespace {

TEST(SavedScreenPositionsTest, PetPlacementsRoundTripThroughJson) {
  const DesktopPetPlacements placements{
      {"screen-a", {12.5, -3, DesktopPetDockEdge::Left}},
      {"screen-b", {0, 880, DesktopPetDockEdge::Bottom}},
  };
  const auto data = SavedScreenPositions::encodePetPlacements(placements);
  ASSERT_TRUE(data);
  EXPECT_FALSE(data->contains('\n')); // compact
  EXPECT_EQ(SavedScreenPositions::decodePetPlacements(data), placements);
  EXPECT_EQ(*SavedScreenPositions::encodePetPlacements({}), "[]");
}

TEST(SavedScreenPositionsTest, BadPetEntriesAreSkippedOneByOne) {
  struct Case {
    const char* json;
    QStringList screens;
  };
  // In the first row "none" is a valid edge and "top" is not, so just "a" survives. The second
  // drops "a" because its x is a string. The third drops an entry without x, a number and a null,
  // but keeps "c", whose unknown key does no harm. A document that is not an array gives an empty
  // map.
  const Case cases[] = {
      {R"([{"screenID":"a","x":1,"y":2,"dockEdge":"none"},{"screenID":"b","x":1,"y":2,"dockEdge":"top"}])",
       {"a"}},
      {R"([{"screenID":"a","x":"1","y":2,"dockEdge":"left"},{"screenID":"b","x":1,"y":2,"dockEdge":"right"}])",
       {"b"}},
      {R"([{"screenID":"a","y":2,"dockEdge":"left"},7,null,{"screenID":"c","x":1,"y":2,"dockEdge":"left","extra":1}])",
       {"c"}},
      {R"([])", {}},
      {R"({"screenID":"a"})", {}},
      {"not json", {}},
  };
  for (const Case& c : cases) {
    const auto placements = SavedScreenPositions::decodePetPlacements(QByteArray(c.json));
    EXPECT_EQ(placements.keys(), c.screens) << c.json;
  }
  EXPECT_TRUE(SavedScreenPositions::decodePetPlacements(std::nullopt).isEmpty());
}

TEST(SavedScreenPositionsTest, RepeatedScreenKeepsTheLastEntry) {
  const auto placements = SavedScreenPositions::decodePetPlacements(QByteArray(
      R"([{"screenID":"a","x":1,"y":1,"dockEdge":"left"},{"screenID":"a","x":2,"y":2,"dockEdge":"right"}])"));
  EXPECT_EQ(placements.value("a"), (DesktopPetPlacement{2, 2, DesktopPetDockEdge::Right}));
}

TEST(SavedScreenPositionsTest, OriginsRoundTrip) {
  const SavedOrigins origins{{"a", QPointF(10, 20)}, {"b", QPointF(-1.5, 0)}};
  EXPECT_EQ(SavedScreenPositions::decodeOrigins(SavedScreenPositions::encodeOrigins(origins)),
            origins);
}

TEST(DesktopPetPlacementBookTest, RecordResetAndRelaunch) {
  AppSettings row;
  DesktopPetPlacementBook book;
  // Without a screen there is no key to store under: record returns false and must leave both row
  // fields unset.
  EXPECT_FALSE(book.record(std::nullopt, {1, 1, DesktopPetDockEdge::None}, row));
  EXPECT_FALSE(row.desktopPetSavedPlacementsData);
  EXPECT_FALSE(row.desktopPetLastScreenID);

  book.record(QStringLiteral("a"), {1, 2, DesktopPetDockEdge::Left}, row);
  book.record(QStringLiteral("b"), {3, 4, DesktopPetDockEdge::None}, row);
  // Stands for the next start of the app: the row is all that is carried over, and the last screen
  // is the one recorded last.
  const auto relaunched = DesktopPetPlacementBook::fromSettings(row);
  EXPECT_EQ(relaunched.placements, book.placements);
  EXPECT_EQ(relaunched.lastScreenID, "b");
  EXPECT_EQ(relaunched.placement(QStringLiteral("a")),
            (DesktopPetPlacement{1, 2, DesktopPetDockEdge::Left}));
  EXPECT_FALSE(relaunched.placement(std::nullopt));

  book.reset(row);
  EXPECT_TRUE(book.placements.isEmpty());
  EXPECT_FALSE(row.desktopPetSavedPlacementsData);
}

TEST(DesktopPetPlacementBookTest, UnencodablePlacementKeepsTheStoredDocument) {
  AppSettings row;
  DesktopPetPlacementBook book;
  book.record(QStringLiteral("a"), {1, 2, DesktopPetDockEdge::Left}, row);
  const std::optional<QByteArray> before = row.desktopPetSavedPlacementsData;
  ASSERT_TRUE(before);
  // JSON has no form for infinity, so the map as a whole cannot be encoded now. The row must keep
  // its previous bytes, while the book still takes the entry and holds 2 placements in memory.
  book.record(QStringLiteral("b"),
              {std::numeric_limits<double>::infinity(), 0, DesktopPetDockEdge::Left}, row);
  // Every other screen's placement survives in the row.
  EXPECT_EQ(row.desktopPetSavedPlacementsData, before);
  EXPECT_EQ(book.placements.size(), 2); // the book keeps working
}

} // namespace
} // namespace olvu
