/*
 * Checks the search mode order and the small value types around it: parsing and writing the order,
 * cycling through it, previewing a drag, category filter equality and the result count text. The
 * drag test chains the functions as a drop would: the insertion index found for a target is passed
 * on to compute the moved order. Tables use one-letter constants for the modes to keep each
 * expected order on one line.
 */
#include "model/quick_paste_search_mode.h"
#include "quickpaste/data/quick_paste_category_filter.h"

#include <QSet>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using Mode = QuickPasteSearchMode;
using Entry = QuickPasteSearchOrderEntry;
constexpr Mode C = Mode::Clipboard, A = Mode::Application, F = Mode::File;

TEST(SearchModeOrderTest, ParsesAndNormalises) {
  // Unknown and repeated names are dropped, then missing modes follow in default order, so "file"
  // gives file, clipboard, application. Names must match exactly: " file" with its space and
  // "File" are both ignored, otherwise file would stand earlier in those results.
  const std::pair<std::optional<QString>, QuickPasteSearchModeOrder> cases[] = {
      {std::nullopt, {C, A, F}},
      {"", {C, A, F}},
      {",,", {C, A, F}},
      {"file", {F, C, A}},
      {"application,application,bogus,clipboard", {A, C, F}},
      {"clipboard, file", {C, A, F}},
      {"File,clipboard", {C, A, F}},
  };
  for (const auto& [raw, expected] : cases) {
    EXPECT_EQ(QuickPasteSearchModes::order(raw), expected)
        << raw.value_or("<absent>").toStdString();
  }
  // An empty order is written out as the full default, not as an empty string.
  EXPECT_EQ(QuickPasteSearchModes::rawValue({}), "clipboard,application,file");
  EXPECT_EQ(QuickPasteSearchModes::rawValue(QuickPasteSearchModes::legacyDefaultOrder()),
            "application,file,clipboard");
}

TEST(SearchModeOrderTest, CyclesWithWrap) {
  const auto def = QuickPasteSearchModes::defaultOrder();
  EXPECT_EQ(QuickPasteSearchModes::cycled(C, def, false), A);
  EXPECT_EQ(QuickPasteSearchModes::cycled(C, def, true), F);
  EXPECT_EQ(QuickPasteSearchModes::cycled(F, def, false), C);
  // Application is not in this order; cycling from it lands on the first entry.
  EXPECT_EQ(QuickPasteSearchModes::cycled(A, {F, C}, false), F);
}

// `index` counts positions in the list once the dragged mode has been taken out.
struct DragCase {
  const char* name;
  Mode dragged;
  std::optional<Mode> target;
  int index;
  QList<Entry> entries;
  QuickPasteSearchModeOrder moved;
};

TEST(SearchOrderPreviewTest, DragTable) {
  namespace P = QuickPasteSearchOrderPreview;
  const auto m = Entry::forMode;
  const auto ph = Entry::placeholder;
  // Dragging forward lands after the target, backward before it. Clipboard onto file: removal
  // leaves application, file, and the index is 2, behind file. File onto clipboard gives 0. With
  // no target, or itself as target, the mode keeps its place.
  const DragCase cases[] = {
      {"fileOntoClipboard", F, C, 0, {ph(0), m(C), m(A)}, {F, C, A}},
      {"clipboardOntoApplication", C, A, 1, {m(A), ph(1), m(F)}, {A, C, F}},
      {"clipboardOntoFile", C, F, 2, {m(A), m(F), ph(2)}, {A, F, C}},
      {"applicationNoTarget", A, std::nullopt, 1, {m(C), ph(1), m(F)}, {C, A, F}},
      {"ontoItself", A, A, 1, {m(C), ph(1), m(F)}, {C, A, F}},
  };
  const auto order = QuickPasteSearchModes::defaultOrder();
  for (const DragCase& c : cases) {
    const int index = P::insertionIndex(order, c.dragged, c.target);
    EXPECT_EQ(index, c.index) << c.name;
    EXPECT_EQ(P::entries(order, c.dragged, c.target, std::nullopt), c.entries) << c.name;
    EXPECT_EQ(P::movedOrder(order, c.dragged, index), c.moved) << c.name;
  }
  EXPECT_EQ(P::entries(order, std::nullopt, std::nullopt, std::nullopt),
            (QList<Entry>{m(C), m(A), m(F)}));
  // An explicit index is clamped to the list without the dragged mode: two entries remain, so 7
  // becomes 2 and -1 becomes 0.
  EXPECT_EQ(P::entries(order, F, std::nullopt, 7), (QList<Entry>{m(C), m(A), ph(2)}));
  EXPECT_EQ(P::entries(order, F, std::nullopt, -1), (QList<Entry>{ph(0), m(C), m(A)}));
  // A mode that is not in the order is not inserted; the order comes back unchanged.
  EXPECT_EQ(P::movedOrder({C, A}, F, 0), (QuickPasteSearchModeOrder{C, A}));
  EXPECT_EQ(ph(2).identity(), "placeholder-2");
  EXPECT_EQ(m(C).identity(), "mode-clipboard");
}

TEST(CategoryFilterTest, EqualityAndHash) {
  const QUuid id = QUuid::createUuid();
  using Filter = QuickPasteCategoryFilter;
  EXPECT_EQ(Filter::custom(id), Filter::custom(id));
  // Equal filters must hash alike, or the QSet below could keep both copies of the custom one.
  EXPECT_EQ(qHash(Filter::custom(id)), qHash(Filter::custom(id)));
  EXPECT_FALSE(Filter::defaultValue() == Filter::favorites());
  EXPECT_FALSE(Filter::system(QuickPasteCategory::Text) ==
               Filter::system(QuickPasteCategory::Link));
  const QSet<Filter> set{Filter::defaultValue(), Filter::favorites(), Filter::custom(id),
                         Filter::custom(id)};
  EXPECT_EQ(set.size(), 3);
}

TEST(ResultCountTextTest, OnlyForAQueryWithResults) {
  using QuickPasteInlineSearchHeaderPresentation::resultCountText;
  // A query of whitespace alone counts as no query, even with five results.
  EXPECT_EQ(resultCountText("  \n", 5), std::nullopt);
  EXPECT_EQ(resultCountText("ab", 0), std::nullopt);
  const auto text = resultCountText("ab", 12);
  ASSERT_TRUE(text.has_value());
  // Looks for the number only, so the wording around it is free to change.
  EXPECT_TRUE(text->contains("12")) << text->toStdString();
}

} // namespace
} // namespace olvu
