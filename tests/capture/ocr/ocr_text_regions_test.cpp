/*
 * Checks how recognised text lines, each a string with a rectangle, are joined into blocks by
 * their geometry and wording. The tables call the full grouping first, then the rules it is tested
 * alongside: line classification, the choice of the nearest group, the block's line height and the
 * attachment of source notes. Coordinates grow downwards, so the gap between two lines is the
 * lower one's top minus the upper one's bottom. The tests share no state, and every input is built
 * from literals.
 */
#include "capture/ocr/ocr_text_regions.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace olvu {
namespace {

// The third member, the source line height, never falls below 1, even for a rectangle of height 0.
OCRRecognizedTextRegion line(const QString& text, double x, double y, double w, double h) {
  return {text, QRectF(x, y, w, h), std::max(h, 1.0)};
}

QStringList texts(const std::vector<OCRRecognizedTextRegion>& regions) {
  QStringList out;
  for (const auto& r : regions)
    out.append(r.text);
  return out;
}

TEST(OCRTextRegions, GroupsLinesByGeometry) {
  const QString paragraph = QStringLiteral("A paragraph line that runs wide across the page");
  // Most rows keep the vertical gap small, so that something other than distance decides.
  // "Heading" ends at y = 30 and the wide line starts at 40: a gap of 10 alone would let them
  // join. In the last row the gap is 50 - 30 = 20, over the limit of 0.85 × 20 = 17.
  const struct {
    const char* name;
    std::vector<OCRRecognizedTextRegion> lines;
    // Expected blocks in reading order, which can differ from the order of the input lines.
    QStringList blocks;
  } cases[] = {
      {"left-aligned lines 6 apart join",
       {line("first", 10, 10, 300, 20), line("second", 10, 36, 280, 20)},
       {"first second"}},
      {"same row 400 apart stay apart, left first",
       {line("right", 560, 10, 150, 20), line("left", 10, 10, 150, 20)},
       {"left", "right"}},
      {"a top 3 lower but further right reads after its neighbour",
       {line("later", 300, 13, 100, 20), line("earlier", 10, 10, 100, 20)},
       {"earlier", "later"}},
      {"paragraph, ordered item, bullet item with continuation",
       {line(paragraph, 10, 10, 400, 20), line("2. Second step", 10, 36, 300, 20),
        line("• A bullet", 10, 62, 300, 20), line("continues here", 10, 88, 280, 20)},
       {paragraph, "2. Second step", "• A bullet continues here"}},
      {"a narrow citation mark joins the paragraph",
       {line(paragraph, 10, 10, 400, 20), line("[12]", 10, 34, 30, 20)},
       {paragraph + " [12]"}},
      {"a source note joins the paragraph",
       {line(paragraph, 10, 10, 400, 20), line("(Source: archive)", 10, 36, 150, 20)},
       {paragraph + " (Source: archive)"}},
      {"a long, much wider line under a heading starts a new block",
       {line("Heading", 10, 10, 200, 20),
        line("This line holds forty characters in all.", 10, 40, 400, 20)},
       {"Heading", "This line holds forty characters in all."}},
      {"a short line after a paragraph is a heading of its own",
       {line(paragraph, 10, 10, 400, 20), line(paragraph, 10, 34, 400, 20),
        line("Results", 10, 62, 90, 20)},
       {paragraph + " " + paragraph, "Results"}},
      {"a gap over 0.85 line heights starts a new block",
       {line("top", 10, 10, 300, 20), line("bottom", 10, 50, 300, 20)},
       {"top", "bottom"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(texts(groupedTextRegions(c.lines)), c.blocks) << c.name;
}

TEST(OCRTextRegions, BlockRectIsTheUnionAndHeightTheLowerMedian) {
  const auto blocks =
      groupedTextRegions({line("first", 10, 10, 300, 20), line("second", 12, 36, 320, 20)});
  ASSERT_EQ(blocks.size(), 1u);
  // The union runs from x = 10 to max(310, 332) and from y = 10 to 56, hence 322 by 46.
  EXPECT_EQ(blocks[0].rect, QRectF(10, 10, 322, 46));
  EXPECT_EQ(blocks[0].sourceLineHeight, 20);
  // With an even count the lower of the two middle heights is taken: 12 from 10, 12, 14, 30, not
  // 14 or their mean of 13.
  EXPECT_EQ(OCRTextRegionGroup::representativeLineHeight(
                {line("a", 0, 0, 1, 10), line("b", 0, 0, 1, 12), line("c", 0, 0, 1, 14),
                 line("d", 0, 0, 1, 30)}),
            12);
  // No lines at all gives a fixed fallback of 12, unrelated to the median above.
  EXPECT_EQ(OCRTextRegionGroup::representativeLineHeight({}), 12);
  // Citation marks do not count while other lines exist.
  EXPECT_EQ(OCRTextRegionGroup::representativeLineHeight(
                {line("text", 0, 0, 1, 20), line("[1]", 0, 0, 1, 8), line("(2)", 0, 0, 1, 8)}),
            20);
}

TEST(OCRTextRegions, ClassifiesLines) {
  // The columns are independent, so one line may match several rules: "42" is both a citation and
  // a heading. Close pairs mark the limits: "1、" needs a space before the text to be an ordered
  // item, and four digits are too many.
  const struct {
    const char* text;
    bool ordered, bullet, citation, sourceNote, heading;
  } cases[] = {
      {"1. Item", true, false, false, false, true},
      {"12) Item", true, false, false, false, true},
      {"1、项目", false, false, false, false, true},
      {"1、 项目", true, false, false, false, true},
      {"1234. Item", false, false, false, false, true},
      {"42", false, false, true, false, true},
      {"3.", true, false, false, false, false},
      {"• point", false, true, false, false, true},
      {"-5 degrees", false, true, false, false, true},
      {"-", false, true, false, false, false},
      {"->", false, false, false, false, true},
      {"[12]", false, false, true, false, true},
      {"（4）", false, false, true, false, true},
      {"(3)", false, false, true, false, true},
      {"[]", false, false, false, false, true},
      {"(Source: archive)", false, false, false, true, true},
      {"(图片来源：网络)", false, false, false, false, true},
      {"（图片来源网络）", false, false, false, true, true},
      {"(a b c d e f)", false, false, false, false, true},
      {"(Source: archive]", false, false, false, false, true},
      {"Ends with a stop.", false, false, false, false, false},
      {"one two three four five six seven eight nine", false, false, false, false, false},
      {"", false, false, false, false, false},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(isOrderedListItemLine(text), c.ordered) << c.text;
    EXPECT_EQ(isBulletListItemLine(text), c.bullet) << c.text;
    EXPECT_EQ(isInlineCitationLine(text), c.citation) << c.text;
    EXPECT_EQ(isParenthesizedSourceNoteLine(text), c.sourceNote) << c.text;
    EXPECT_EQ(isStandaloneHeadingLine(text), c.heading) << c.text;
  }
}

TEST(OCRTextRegions, PicksTheCheapestGroupAndTheLowerIndexOnTies) {
  const std::vector<OCRTextRegionGroup> groups{
      {{line("left", 10, 10, 200, 20)}, QRectF(10, 10, 200, 20)},
      {{line("right", 10, 10, 200, 20)}, QRectF(10, 10, 200, 20)},
      {{line("far", 600, 10, 200, 20)}, QRectF(600, 10, 200, 20)},
  };
  // Groups 0 and 1 have the same rectangle, so they cost the same and the lower index wins.
  EXPECT_EQ(bestTextRegionGroupIndex(line("below", 10, 34, 200, 20), groups), 0u);
  EXPECT_EQ(bestTextRegionGroupIndex(line("below far", 600, 34, 200, 20), groups), 2u);
  // An empty result means that no group is near enough; it is distinct from index 0, which is a
  // valid answer.
  EXPECT_FALSE(bestTextRegionGroupIndex(line("way below", 10, 300, 200, 20), groups));
}

TEST(OCRTextRegions, SourceNoteAttachesOnlyCloseNarrowAndAligned) {
  const OCRTextRegionGroup group{{line("Paragraph text", 10, 10, 600, 20)},
                                 QRectF(10, 10, 600, 20)};
  const auto note = line("(Source: archive)", 10, 36, 150, 20);
  // The last argument is the vertical gap: 36 - 30 = 6 here. The next two calls keep the
  // rectangles and change only this number, to an overlap of 1 and to a gap of 19.
  EXPECT_TRUE(shouldAttachTrailingSourceNote(note, group, 6));
  EXPECT_FALSE(shouldAttachTrailingSourceNote(note, group, -1));
  EXPECT_FALSE(shouldAttachTrailingSourceNote(note, group, 19));
  EXPECT_FALSE(
      shouldAttachTrailingSourceNote(line("(Source: archive)", 900, 36, 150, 20), group, 6));
  // Same rectangle and gap as the accepted note, so the wording alone causes the refusal.
  EXPECT_FALSE(shouldAttachTrailingSourceNote(line("Plain words", 10, 36, 150, 20), group, 6));
}

} // namespace
} // namespace olvu
